// The wall block, block heights and opening property dialogs.
#include "database/BaseDD.h"
#include "database/PropertyDialogs.h"
#include "elements/building/Accessoire3D.h"
#include "elements/building/Bloc.h"
#include "elements/building/BlocHauteursDialog.h"
#include "elements/building/Ouv.h"
#include "foundation/ELBDD.h"
#include "ui/dialogs/DialCallbacksElements.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"
#include "widgets/BoundValue.h"
#include "shell/TKuvDoc.h"

namespace {

constexpr std::int16_t kBlocView = 1030;
constexpr std::int16_t kHauteursView = 1072;
constexpr std::int16_t kOuvView = 1036;
// The twelve edges of the bottom, the sides and the top.
constexpr std::uint32_t kAretes = 0xFFF;
// Re-runs every construction history of the document.
constexpr platform::CommandNumber kRecalculHistoriques = 32229;
constexpr std::uint32_t kSansTablette = 0x80000000;
constexpr std::uint32_t kAutoFlags[3] = {Accessoire3D::kLargeurAuto, Accessoire3D::kProfondeurAuto,
                                         Accessoire3D::kHauteurAuto};

std::int16_t DialBloc(TKuvDoc* doc, ElemListe& record)
{
  auto& bloc = static_cast<Bloc&>(record);
  BaseDD* base = BaseOf(doc, bloc);
  DialogFrame frame(kBlocView, doc, gBlocEditLocation);
  EULong colour(bloc.GetCouleur(1));
  CommonValues common(bloc);
  std::uint8_t transparent = bloc.IsTransparent() ? 1 : 0;
  const std::uint8_t noEdgesBefore = (bloc.GetVisibilite() & kAretes) == 0 ? 1 : 0;
  std::uint8_t noEdges = noEdgesBefore;

  platform::TWindow* window = frame.GetWindow();
  IColor(window, 'coul', &colour, nullptr, nullptr);
  common.Bind(frame, base);
  IBCheckBox(window, 'tran', &transparent, nullptr);
  IBCheckBox(window, 'nseg', &noEdges, nullptr);
  frame.Hide('bros');
  SetInfoText(frame, 'info', InfoDimensions(base, bloc.GetLargeur(), bloc.GetLongeur()));

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  if (base != nullptr)
    base->ReserveData();
  bloc.SetCouleur(colour);
  common.Apply(bloc, true);
  bloc.SetFlag(Bloc::kTransparent, transparent != 0);
  if (noEdges != noEdgesBefore) {
    if (noEdges != 0) {
      bloc.VisibiliteOFF(kAretes);
    } else {
      bloc.VisibiliteON(kAretes);
      if (doc != nullptr)
        PostDocumentCommand(doc, kRecalculHistoriques);
    }
  }
  return 1;
}

// The heights dialog: the lengths of three vertical edges, edited in the document's length unit.
class HauteursDialog : public BlocHauteursDialog {
public:
  std::int16_t EditHauteurs(TKuvDoc* doc, double lengths[3]) override
  {
    DialogFrame frame(kHauteursView, doc, gBlocEditLocation);
    ELBDD fields[3];
    constexpr platform::IdentifierType kIds[3] = {'zzz1', 'zzz2', 'zzz3'};
    for (int k = 0; k < 3; ++k) {
      fields[k].SetLimits(-2e20, 2e20);
      fields[k].Set(lengths[k]);
      IEdit(frame.GetWindow(), kIds[k], &fields[k], nullptr);
    }
    frame.Run();
    if (!frame.Confirmed())
      return 0;
    for (int k = 0; k < 3; ++k)
      lengths[k] = fields[k].Get();
    return 1;
  }
};

HauteursDialog gHauteursDialog;

std::int16_t DialOuv(TKuvDoc* doc, ElemListe& record)
{
  auto& ouv = static_cast<Ouv&>(record);
  BaseDD* base = BaseOf(doc, ouv);
  DialogFrame frame(kOuvView, doc, gOuvEditLocation);
  platform::TWindow* window = frame.GetWindow();
  CommonValues common(ouv);
  std::uint8_t noBand = ouv.Is(kSansTablette) ? 1 : 0;
  std::uint8_t keepHistory = 1;
  const bool hasHistory = ouv.HasHistorique();

  auto* frameAcc = static_cast<Accessoire3D*>(ouv.GetFirstEnfant(elemtype::kAccessoire3D));
  EULong entry;
  EReel scales[3];
  EReel angle;
  EShort insertion;
  std::uint8_t autoSize[3] = {0, 0, 0};

  IBCheckBox(window, 'stab', &noBand, nullptr);
  if (hasHistory)
    IBCheckBox(window, 'keep', &keepHistory, nullptr);
  else
    frame.Hide('keep');
  common.Bind(frame, base);

  constexpr platform::IdentifierType kScaleIds[3] = {'dilx', 'dily', 'dilz'};
  constexpr platform::IdentifierType kAutoIds[3] = {'xaut', 'yaut', 'zaut'};
  if (frameAcc == nullptr) {
    frame.Hide('DISA');
    frame.Hide('DISB');
  } else {
    entry.Set(frameAcc->GetBibID());
    angle.Set(frameAcc->GetOrientation());
    insertion.Set(frameAcc->GetInsertPtType());
    IPopMenu(window, 'popd', &entry, base != nullptr ? base->GetHuiListe() : nullptr, 1, kNoFirtsItem, nullptr,
             nullptr);
    for (int k = 0; k < 3; ++k) {
      scales[k].Set(frameAcc->GetAxe(k).Norme() / 1000.0);
      autoSize[k] = frameAcc->Is(kAutoFlags[k]) ? 1 : 0;
      IEdit(window, kScaleIds[k], &scales[k], nullptr);
      if (autoSize[k] != 0)
        frame.Hide(kScaleIds[k]);
    }
    IEdit(window, 'angl', &angle, nullptr);
    IInsertPt(window, 'inpt', &insertion, nullptr, nullptr);
    for (int k = 0; k < 3; ++k)
      IBCheckBox(window, kAutoIds[k], &autoSize[k], &CalculDilatationAuto);
  }
  SetInfoText(frame, 'info', InfoDimensions(base, ouv.GetLongeur(), ouv.GetHauteur()));

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  if (base != nullptr)
    base->ReserveData();
  ouv.SetOuvSansTab(noBand);
  if (hasHistory && keepHistory == 0 && base != nullptr)
    ouv.EffaceHist(base->GetNOFonc());
  common.Apply(ouv, true);
  if (frameAcc != nullptr) {
    frameAcc->SetInsertPtType(insertion);
    for (int k = 0; k < 3; ++k)
      frameAcc->SetFlag(kAutoFlags[k], autoSize[k] != 0);
    frameAcc->SetOrientation(angle.Get());
    frameAcc->SetBibID(entry);
    for (int k = 0; k < 3; ++k)
      if (autoSize[k] == 0 && scales[k].Get() > 0.0) {
        XVecteur3 axis = frameAcc->GetAxe(k);
        axis.Normer(1000.0 * scales[k].Get());
        frameAcc->SetAxe(k, axis);
      }
    frameAcc->CalculVecteurDirAuto();
    frameAcc->Modified();
  }
  return 1;
}

}  // namespace

void RegisterBlocDialogs()
{
  RegisterPropertyDialog(kBlocView, &DialBloc);
  RegisterPropertyDialog(kOuvView, &DialOuv);
  BlocHauteursDialogRegistration::Set(&gHauteursDialog);
}
