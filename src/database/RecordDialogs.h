// The dialogs of section definitions and named drawings, supplied by the widget kit once it runs.
#pragma once

#include <cstdint>

class ElemBddListe;
class ElemCoupe;
class ElemD;
class TKuvDoc;

// Dialogs of the database's own records, implemented by the widget kit and registered at start-up.
// doc is the document the record belongs to, null when the caller has none at hand (a record edited
// through the list record base). Until one is registered, and for a dialog the kit does not have,
// every dialog answers "not confirmed" and changes nothing.
class RecordDialogs {
public:
  virtual ~RecordDialogs() = default;
  // The dialog of a named section definition; stores the edited name and settings on OK. Non-zero
  // when the user confirmed.
  virtual std::int16_t EditCoupe(TKuvDoc* doc, ElemCoupe* record);
  // The named-drawing dialog (view 1009) and its short form with the name and the computation kind
  // only (view 1063); they store the edited fields on OK. Non-zero when the user confirmed.
  virtual std::int16_t EditElemD(TKuvDoc* doc, ElemD* record);
  virtual std::int16_t EditElemD2(TKuvDoc* doc, ElemD* record);
  // The dialog of a library entry (view 1058): name, file, state and location. Answers 'remo',
  // 'repl', 'upda', 'open' or another command (0 until the kit has it).
  virtual std::uint32_t QuestionBddListe(TKuvDoc* doc, ElemBddListe* entry);
};

// Makes dialogs the implementation used from now on (null withdraws it); the previous one.
RecordDialogs* RegisterRecordDialogs(RecordDialogs* dialogs);
RecordDialogs* GetRecordDialogs();
