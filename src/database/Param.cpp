// The common part of element parameters, the dialog registration and the settings sequence.
#include "database/Param.h"

#include "database/ParamFields.h"
#include "platform/system/Registration.h"

// Implements the common element fields, the registration through which a record opens its dialog,
// and the sequence that stores records one after another. ParamSequence reaches its records
// through a table of operations, and its Read works on copies that replace the records only once
// all of them have been read.
ElemParam::ElemParam()
    : fLayer(1), fReference(0), fPlane(0), fOption1(0), fOption2(0), fTitle(kTitle)
{
}

template <class Walker>
void ElemParam::VisitStored(Walker& w)
{
  w.Field(fLayer);
  w.Field(fReference);
  w.Field(fDrawings);
  w.Field(fPlane);
  w.Field(fOption1);
  w.Field(fOption2);
}

// Derived records walk the common part from their own sources.
template void ElemParam::VisitStored<StoredWriter>(StoredWriter&);
template void ElemParam::VisitStored<StoredReader>(StoredReader&);
template void ElemParam::VisitStored<StoredSizer>(StoredSizer&);

template class StoredRecord<ElemParam>;

std::int16_t ElemParam::Edit(TKuvDoc* doc)
{
  ParamDialogs* dialogs = GetParamDialogs();
  return dialogs ? dialogs->EditElemParam(doc, this) : 0;
}

ParamDialogs* RegisterParamDialogs(ParamDialogs* dialogs)
{
  return platform::Registration<ParamDialogs>::Set(dialogs);
}

ParamDialogs* GetParamDialogs()
{
  return platform::Registration<ParamDialogs>::Get();
}

std::int16_t ParamSequence::Write(TKuvFile* file) const
{
  std::int16_t code = 0;
  // A failure does not stop the loop. The result may mix the bits of several codes, so it tells
  // success from failure but not always which error occurred.
  for (const Entry& e : fEntries)
    code |= e.ops->write(e.record, file);
  return code;
}

std::int16_t ParamSequence::Read(TKuvFile* file)
{
  std::vector<void*> copies;
  // With the room reserved, push_back cannot reallocate and throw while a new copy is held only by
  // a raw pointer.
  copies.reserve(fEntries.size());
  std::int16_t code = 0;
  for (const Entry& e : fEntries) {
    void* copy = e.ops->copy(e.record);
    if (!copy) {
      code = kMemoFull;
      break;
    }
    // The copy is listed before it is read, so the loop below also destroys one whose read failed.
    copies.push_back(copy);
    code = e.ops->read(copy, file);
    if (code)
      break;
  }
  // copies[i] belongs to fEntries[i]. If the third of five records fails, three copies are
  // destroyed and no record is assigned.
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (!code)
      fEntries[i].ops->assign(fEntries[i].record, copies[i]);
    fEntries[i].ops->destroy(copies[i]);
  }
  return code;
}

void ParamSequence::DoNeedDiskSpace(std::int32_t& total) const
{
  for (const Entry& e : fEntries)
    e.ops->size(e.record, total);
}
