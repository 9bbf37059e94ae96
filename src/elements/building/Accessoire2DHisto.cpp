// Content and placement history of 2-D symbols: the two placing commands, the fitting of a library
// drawing or an image into the clip frame, and the filling of the sub-database from the library.
#include "database/BaseDD.h"
#include "database/Coupe.h"
#include "database/ElemD.h"
#include "database/EnvironnementTrv.h"
#include "database/Historique.h"
#include "elements/building/Accessoire2D.h"
#include "elements/building/HistoReads.h"
#include "foundation/Messages.h"
#include "foundation/TAngle.h"
#include "elements/building/SymboleServices.h"
#include "platform/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Model units per image pixel or PDF point: the 90 pixels per inch of the drawing's picture scale
// read as centimetres. Documents made so far are placed with it, so it stays.
constexpr double kUnitesParPoint = 90.0 / 2.54;
// General message: not enough memory for the hidden-line run.
constexpr std::int16_t kMsgMemoire = 239;
// Low bytes of the type codes of texts and dimensions.
constexpr std::uint32_t kTypeTexte = 0x0D;
constexpr std::uint32_t kTypeCotation = 0x0C;
constexpr std::uint32_t kAffichage = elemflag::kSimplified | elemflag::kShownByType;

// A history value truncated toward zero into a 16-bit field; the field stays when it does not fit.
void Entier16(double v, std::int16_t& field)
{
  std::int32_t n = 0;
  if (EntierBorne(v, INT16_MIN, INT16_MAX, &n))
    field = std::int16_t(n);
}

// The named drawing n of the library, copied; false when the library has no drawing list or no
// live drawing n.
bool Dessin(BaseDD& library, std::int16_t n, ElemD& out)
{
  DListe* drawings = library.GetDrawingListe();
  if (!drawings || n <= 0)
    return false;
  auto* d = static_cast<ElemD*>(drawings->GetElement(std::uint32_t(n)));
  const bool found = d && !d->EstEffacable();
  if (found)
    out = *d;
  drawings->Unlock();
  return found;
}

bool EstCalcule(ElemD const& d)
{
  return d.fCalcul != ElemD::kCalculAucun || d.fIndexPhoto != 0;
}

// Hides the library's texts and dimensions for a run and gives each back its display state after.
class TextesCaches {
public:
  explicit TextesCaches(BaseDD& library) : fLibrary(library)
  {
    for (std::uint32_t id = 1; id <= library.GetNbElem(); ++id) {
      ElemBase* e = library.GetElem(id);
      const std::uint32_t low = e->GetType() & 0xFF;
      if (low == kTypeTexte || low == kTypeCotation)
        fEtats.emplace_back(id, e->GetFlag() & kAffichage);
    }
    library.Unlock();
    UpdateFlagAffichageBDD(&library, kTypeTexte, 3);
    UpdateFlagAffichageBDD(&library, kTypeCotation, 3);
  }
  TextesCaches(TextesCaches const&) = delete;
  TextesCaches& operator=(TextesCaches const&) = delete;
  ~TextesCaches()
  {
    for (auto [id, etat] : fEtats)
      if (ElemBase* e = fLibrary.GetElem(id)) {
        e->FlagOFF(kAffichage);
        e->FlagON(etat | elemflag::kListStale);
      }
    fLibrary.Unlock();
  }

private:
  BaseDD& fLibrary;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> fEtats;
};

}  // namespace

// Content

bool Accessoire2D::UsePers() const
{
  if (fBibID == 0 || !fBase)
    return false;
  BaseDD* library = fBase->GetAcc2Base(fBibID);
  ElemD d;
  return library && Dessin(*library, fDessin, d) && EstCalcule(d);
}

ElemSymbole2D::Recalcul Accessoire2D::RecalculPers() const
{
  if (!fSousBase)
    fSousBase = GetNewAccBase();
  if (!fSousBase)
    return Recalcul::kMemoire;
  BaseDD* library = fBibID != 0 && fBase ? fBase->GetAcc2Base(fBibID) : nullptr;
  if (!library)
    return IsImageExt() ? Recalcul::kImage : Recalcul::kSansBibliotheque;
  library->ShowOnlyDrawingAndLayer(fDessin, fReglageCalque);
  ElemD d;
  if (!library->GetCoupeListe() || !library->GetListeEnvTrv() || !Dessin(*library, fDessin, d))
    return Recalcul::kSansDessin;
  if (!EstCalcule(d)) {
    library->LClone(fSousBase);
    library->DeselectAll(nullptr, 0);
    fSousBase->DeselectAll(nullptr, 0);
    library->Unlock();
    fSousBase->Unlock();
    return Recalcul::kFait;
  }
  SymbolePers* engine = SymbolePersRegistration::Get();
  if (!engine)
    return Recalcul::kArrete;
  std::int16_t result = SymbolePers::kArrete;
  {
    std::optional<TextesCaches> hidden;
    if (Is(kOptionB))
      hidden.emplace(*library);
    result = engine->Calculer({library, &d, Is(kOptionA), fSousBase});
  }
  if (result == SymbolePers::kFait) {
    const_cast<Accessoire2D*>(this)->fDate.Now();
    return Recalcul::kFait;
  }
  if (result == SymbolePers::kMemoire) {
    PostAlerte(kMsgMemoire);
    return Recalcul::kMemoire;
  }
  return Recalcul::kArrete;
}

bool Accessoire2D::EtendueContenu(XPoint3& lo, XPoint3& hi)
{
  BaseDD* sub = GetAccBase();
  if (!sub)
    return false;
  const XPoint3 origine = fOrigine;
  const double echelle = fEchelle;
  fOrigine = XPoint3();
  fEchelle = 1.0;
  bool any = false;
  Place(*sub, [&] {
    any = sub->CalculEncombrement(1) != 0;
    sub->GetEncombrement(&lo, &hi);
    sub->Unlock();
  });
  fOrigine = origine;
  fEchelle = echelle;
  return any;
}

bool Accessoire2D::TailleImage(std::filesystem::path const& file, double& w, double& h) const
{
  std::int16_t err = platform::kImageNoError;
  if (GenreFichierSymbole(file) == GenreSymbole::kPdf) {
    std::unique_ptr<platform::PdfDocument> pdf = platform::OpenPdfDocument(file, err);
    if (!pdf)
      return false;
    const int page = PagePdfSymbole(fDessin, pdf->PageCount());
    const platform::PdfBox box = Is(kOptionA) ? pdf->MediaBox(page) : pdf->CropBox(page);
    w = box.Width() * kUnitesParPoint;
    h = box.Height() * kUnitesParPoint;
    return true;
  }
  std::unique_ptr<platform::Bitmap> image = platform::LoadBitmap(file, err);
  if (!image)
    return false;
  w = image->Width() * kUnitesParPoint;
  h = image->Height() * kUnitesParPoint;
  return true;
}

std::int16_t Accessoire2D::FitToClip()
{
  if (!Is(kClipPolygone))
    return -1;
  XPoint3 clo, chi;
  fClip.GetEncombrement(fBase, &clo, &chi);
  const double cw = chi.x - clo.x;
  const double ch = chi.y - clo.y;
  const std::filesystem::path file = GetURLFromImageExt();
  if (file.empty()) {
    XPoint3 lo, hi;
    if (!EtendueContenu(lo, hi))
      return -1;
    const double ew = hi.x - lo.x;
    const double eh = hi.y - lo.y;
    if (ew == 0.0 || eh == 0.0)
      return -1;
    fEchelle = std::min(cw / ew, ch / eh);
    fOrigine.x = (clo.x + chi.x) / 2 - fEchelle * (lo.x + hi.x) / 2;
    fOrigine.y = (clo.y + chi.y) / 2 - fEchelle * (lo.y + hi.y) / 2;
    Modified();
    return 0;
  }
  double w = 0, h = 0;
  if (TailleImage(file, w, h)) {
    // The turned picture's bounding rectangle fits the clip box at any angle: the absolute values
    // keep the sizes positive past a quarter turn.
    const double c = std::fabs(std::cos(fOrientation));
    const double s = std::fabs(std::sin(fOrientation));
    const double largeur = w * c + h * s;
    const double hauteur = w * s + h * c;
    if (!(largeur > 0.0) || !(hauteur > 0.0))
      return -1;
    fOrigine = XPoint3((clo.x + chi.x) / 2, (clo.y + chi.y) / 2, (clo.z + chi.z) / 2);
    fEchelle = std::min(std::fabs(cw / largeur), std::fabs(ch / hauteur));
  }
  Modified();
  return 0;
}

// History

std::int16_t Accessoire2D::ExecuteHisto(Historique* h)
{
  switch (h->GetNumFonction()) {
    case kCreaAcces2D: return FCreaAcces2D(h);
    case kCreaAcces2DFit: return FCreaAcces2DFit(h);
    default: return -1;
  }
}

bool Accessoire2D::EchelleValable(double scale)
{
  constexpr double kEchelleMin = 1e-4;
  constexpr double kEchelleMax = 1e4;
  return scale >= kEchelleMin && scale <= kEchelleMax;
}

std::int16_t Accessoire2D::FCreaAcces2D(Historique* h)
{
  HistoReads r(h, fBase);
  const XPoint3 origine = r.Pt(1);
  const double echelle = r.Param(1, 1000.0);
  const double orientation = r.Param(2);
  const double dessin = r.Param(3, fDessin);
  const double reglage = r.Param(4, fReglageCalque);
  const double liste = r.Param(5, fListe2);
  if (!EchelleValable(echelle / 1000.0))
    return -1;
  fOrigine = origine;
  fEchelle = echelle / 1000.0;
  fOrientation = orientation / 1000.0 / 180.0 * kPi;
  Entier16(dessin, fDessin);
  Entier16(reglage, fReglageCalque);
  Entier16(liste, fListe2);
  Modified();
  return r.Code();
}

std::int16_t Accessoire2D::FCreaAcces2DFit(Historique* h)
{
  HistoReads r(h, fBase);
  const XPoint3 p1 = r.Pt(1);
  const XPoint3 p2 = r.Pt(2);
  const double orientation = r.Param(1);
  const double dessin = r.Param(2, fDessin);
  const double reglage = r.Param(3, fReglageCalque);
  const double liste = r.Param(4, fListe2);
  if (!ClipAccessoire2D::RectangleValable(p1, p2))
    return -1;
  fClip.IRectangle(p1, p2);
  FlagON(kClipPolygone);
  fOrigine = XPoint3((p1.x + p2.x) / 2, (p1.y + p2.y) / 2, (p1.z + p2.z) / 2);
  fOrientation = orientation / 1000.0 / 180.0 * kPi;
  Entier16(dessin, fDessin);
  Entier16(reglage, fReglageCalque);
  Entier16(liste, fListe2);
  Modified();
  FitToClip();
  return r.Code();
}
