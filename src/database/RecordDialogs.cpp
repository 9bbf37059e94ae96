// Registration of the dialogs of section definitions and named drawings.
#include "database/RecordDialogs.h"

#include "platform/system/Registration.h"

// Default answers return 0 without touching their arguments, so a derived class overrides just the
// dialogs it offers; the installed object lives in the platform registration slot that the last
// two functions set and read.
std::int16_t RecordDialogs::EditCoupe(TKuvDoc*, ElemCoupe*)
{
  return 0;
}

std::int16_t RecordDialogs::EditElemD(TKuvDoc*, ElemD*)
{
  return 0;
}

std::int16_t RecordDialogs::EditElemD2(TKuvDoc*, ElemD*)
{
  return 0;
}

std::uint32_t RecordDialogs::QuestionBddListe(TKuvDoc*, ElemBddListe*)
{
  return 0;
}

RecordDialogs* RegisterRecordDialogs(RecordDialogs* dialogs)
{
  return platform::Registration<RecordDialogs>::Set(dialogs);
}

RecordDialogs* GetRecordDialogs()
{
  return platform::Registration<RecordDialogs>::Get();
}
