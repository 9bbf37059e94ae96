// The element settings dialog: the reference and the named drawings that new elements join.
#include "ui/dialogs/DialElemParam.h"

#include "database/BaseDD.h"
#include "database/ElemD.h"
#include "database/Param.h"
#include "foundation/Messages.h"
#include "shell/TKuvDoc.h"
#include "ui/dialogs/DialRecords.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BEditVal.h"
#include "widgets/TKuVDrawingFlagList.h"

namespace {

// Edits the reference and drawing memberships of an ElemParam on local copies and stores them back
// on confirmation. ElemParamDialog passes calls from the ParamDialogs interface on to
// DialElemParam.
constexpr std::int16_t kElemParamView = 1049;

class ElemParamDialog final : public ParamDialogs {
public:
  std::int16_t EditElemParam(TKuvDoc* doc, ElemParam* param) override
  {
    // A null record gives 0, the same answer as a cancelled dialog.
    return param != nullptr ? DialElemParam(doc, *param) : 0;
  }
};

}  // namespace

std::int16_t DialElemParam(TKuvDoc* doc, ElemParam& param)
{
  DialogFrame frame(kElemParamView, doc, gEditDestinationLocation);
  platform::TWindow* w = frame.GetWindow();
  // Copies are bound instead of the record's own fields, so cancelling leaves the record
  // unchanged.
  DFlag drawings = param.fDrawings;
  ELong reference(param.fReference);
  SetStaticText(w, 'stat', GetKuvMessage(param.fTitle));
  IEdit(w, 'refe', &reference, nullptr);
  BaseDD* base = doc != nullptr ? doc->GetBase() : nullptr;
  // Without a document or database the control is still bound, but with no drawing list.
  IDrawingFlagList(w, 'DRAF', &drawings, base != nullptr ? base->GetDrawingListe() : nullptr, nullptr);
  frame.Run();
  if (!frame.Confirmed())
    return 0;
  param.fReference.Set(static_cast<std::int32_t>(reference));
  param.fDrawings = drawings;
  return 1;
}

void RegisterElemParamDialog()
{
  // Static, so the registered address remains valid.
  static ElemParamDialog dialog;
  RegisterParamDialogs(&dialog);
}
