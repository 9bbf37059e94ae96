// The element work behind the document's edit commands: edit-all, the explode commands, contour
// lines and the text-style exchange file with its file dialogs.
#include "ui/dialogs/ElementCommandsUi.h"

#include "database/BaseDD.h"
#include "database/EditAllDialog.h"
#include "elements/drafting/STxtListe.h"
#include "elements/drafting/StyleTexteEchange.h"
#include "platform/framework/FileNameDialogs.h"
#include "platform/system/FileName.h"
#include "shell/ElementCommands.h"
#include "shell/TKuvDoc.h"

namespace {

// The save dialog's prompt and proposed name for the text-style exchange file.
constexpr std::int16_t kMsgSaveTextStyles = 299;
constexpr std::int16_t kMsgTextStylesName = 300;

void TextStylesExchange(TKuvDoc& doc, std::uint32_t mode)
{
  if (mode != 'read' && mode != 'writ')
    return;
  BaseDD* base = doc.GetBase();
  auto* styles = base != nullptr ? dynamic_cast<STxtListe*>(base->GetListeStyleTxt()) : nullptr;
  if (styles == nullptr)
    return;
  // A cancelled dialog or a file that cannot be opened does nothing, and says nothing.
  if (mode == 'writ') {
    platform::TFileName file(kMsgSaveTextStyles, kMsgTextStylesName);
    if (platform::PutFile(file) == 0 && file.IsValid())
      ExportStylesTexteFichier(*styles, file.GetPath());
  } else {
    platform::TFileName file;
    std::uint32_t appended = 0;
    if (platform::SelectFile(file, {}) == 0 && file.IsValid())
      ImportStylesTexteFichier(*styles, file.GetPath(), &appended);
  }
  styles->Unlock();
}

class ElementCommandsUi final : public ElementCommandServices {
public:
  std::int16_t EditAll(TKuvDoc& doc) override
  {
    BaseDD* base = doc.GetBase();
    return base != nullptr ? ::EditAll(*base, &doc) : 0;
  }
  void ExploseCotationL(BaseDD& base, std::uint32_t id) override { base.ExploseCotationL(id); }
  void ExploseAcc3D(BaseDD& base, std::uint32_t id) override { base.ExploseAcc3D(id); }
  void ExploseSelection(TKuvDoc& doc) override { doc.ExploseSelection(); }
  void CrCourbeNiveau(TKuvDoc& doc) override { doc.CrCourbeNiveau(); }
  void TextStylesImportExportText(TKuvDoc& doc, std::uint32_t mode) override { TextStylesExchange(doc, mode); }
};

}  // namespace

void RegisterElementCommandServices()
{
  static ElementCommandsUi services;
  ElementCommandServicesRegistration::Set(&services);
}
