// Drawing of library accessories: image and PDF symbols, the library database, or a placeholder.

#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "drawing/AccessoireTrace.h"
#include "drawing/TexteTrace.h"
#include "foundation/Fontes.h"
#include "foundation/Messages.h"
#include "foundation/Numeric.h"
#include "foundation/PointSet.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Port.h"
#include "platform/system/Utf.h"

#include <algorithm>
#include <cctype>

namespace {

// Marker of a plus with a cross.
constexpr std::int32_t kMarqueCroix = 3;
// General message shown in place of an empty library entry.
constexpr std::int16_t kMsgBibliothequeAbsente = 283;
// Text flags: its own height vector gives its height; made by the program's text tools.
constexpr std::uint32_t kTexteHauteurPropre = 0x80000000;
constexpr std::uint32_t kTexteOutil = 0x40000000;
// Pixels per centimetre of the picture at a scale of 1.
constexpr double kPixelsParCentimetre = 90.0 / 2.54;

}  // namespace

// Lowercases the extension first, so ".PDF" and ".pdf" are alike. Any other extension, or none,
// gives kDocument, which DrawImageAccessoire still tries to load as a bitmap.
GenreSymbole GenreFichierSymbole(std::filesystem::path const& file)
{
  std::string suffix = file.extension().string();
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (suffix == ".pdf")
    return GenreSymbole::kPdf;
  if (suffix == ".jpg" || suffix == ".jpeg" || suffix == ".png")
    return GenreSymbole::kImage;
  return GenreSymbole::kDocument;
}

// Brings the stored page into 1 to nbPages. The number is read as unsigned, so -1 becomes 65535
// and, in a document of 12 pages, gives page 12; page 0, or a document without pages, gives 1.
int PagePdfSymbole(std::int16_t page, int nbPages)
{
  const std::uint32_t p = std::min(std::uint32_t(std::uint16_t(page)), std::uint32_t(std::max(nbPages, 0)));
  return p == 0 ? 1 : int(p);
}

// Takes the first source that applies: the symbol's file, then the elements of its library
// database, then a placeholder. A file that fails to load does not fall back to the database.
void TDessin::DrawAccessoire(AccessoireTrace& acc, EqPers* clip)
{
  const std::filesystem::path fichier = acc.GetURLFromImageExt();
  if (!fichier.empty()) {
    DrawImageAccessoire(acc, fichier);
    return;
  }
  BaseDD* base = acc.GetAccBase();
  if (base == nullptr)
    return;
  if (base->GetNbElem() != 0) {
    base->CalculEncombrement(1);
    base->Trace(this, clip, 0);
    return;
  }
  XPoint3 min;
  XPoint3 max;
  if (!acc.GetEncombrementTrace(min, max))
    return;
  // An empty library database is shown as a marker at the box's min corner and a message at its
  // middle; without a text factory only the marker appears.
  StartPath();
  DrawMarker(&min, kMarqueCroix, ColorFromClut(0));
  EndPath();
  TexteFabrique* fabrique = TexteFabriqueRegistration::Get();
  if (fabrique == nullptr)
    return;
  TexteNouveau t;
  t.texte = platform::MacRomanToUtf16(GetKuvMessage(kMsgBibliothequeAbsente));
  t.origine = Milieu(min, max);
  // The text height follows the symbol's size: a box with a diagonal of 50 gets a height of 2.
  t.hauteur = XVecteur3(0, (max - min).Norme() / 25, 0);
  t.largeur = XVecteur3(100000, 0, 0);
  t.attache = 5;
  t.style = 1;
  t.flags = kTexteHauteurPropre | kTexteOutil;
  if (std::unique_ptr<TexteTrace> texte = fabrique->Temporaire(acc.GetBaseTrace(), t))
    DrawTexte(*texte);
}

void TDessin::DrawImageAccessoire(AccessoireTrace& acc, std::filesystem::path const& fichier)
{
  platform::Port* port = GetCurrentCGContext();
  if (port == nullptr)
    return;
  XPoint3 origine;
  acc.GetOrigine(&origine);
  const XPoint2 o = Projette(origine);
  double dx = 0;
  double dy = 0;
  // An origin off the device range would stretch the picture's transform beyond any use.
  if (UserToDeviceCoord(o.x, o.y, &dx, &dy) != 0)
    return;
  // Device pixels per picture unit: with fN/fD at 1/50 and an accessory scale of 1, about 0.71.
  const double s = double(float(double(fN) / fD)) * kPixelsParCentimetre * acc.GetEchelle();
  // From here each path must reach Restore, or the clip and transform would stay on the port for
  // later drawing; a failed load therefore just falls through.
  port->Save();
  // The polygon is clipped before the port is moved, turned and scaled, because its points are
  // already in device coordinates.
  if ((acc.GetFlagElem() & AccessoireTrace::kClipPolygone) != 0) {
    const std::vector<XPoint3> polygone = acc.GetClipPolygone();
    BaseDD* base = acc.GetBaseTrace();
    port->BeginPath();
    for (std::size_t i = 0; i < polygone.size(); ++i) {
      XPoint3 p = polygone[i];
      if (base != nullptr)
        base->TransformePt(&p);
      double x = 0;
      double y = 0;
      UserToDeviceCoord(p.x, p.y, &x, &y);
      // A far corner is pulled back to the device limit rather than dropped, so the outline keeps
      // its number of corners; an origin out of range gives up the whole picture instead.
      x = arrondit(std::clamp(x, -kLimiteDevice, kLimiteDevice));
      y = arrondit(std::clamp(y, -kLimiteDevice, kLimiteDevice));
      if (i == 0)
        port->MoveTo(x, y);
      else
        port->LineTo(x, y);
    }
    port->ClosePath();
    port->ClipToPath();
  }
  // The order matters: the origin is placed first, then rotation and scale act about it, and the
  // shift by half the size, in unscaled picture units, comes last. The picture's centre thus lands
  // on the origin and stays there at any angle or scale.
  port->Translate(dx, dy);
  // The orientation turns counter-clockwise on the screen, whose y axis points down.
  port->Rotate(-acc.GetOrientation());
  port->Scale(s, s);
  std::int16_t erreur = platform::kImageNoError;
  if (GenreFichierSymbole(fichier) == GenreSymbole::kPdf) {
    if (std::unique_ptr<platform::PdfDocument> pdf = platform::OpenPdfDocument(fichier, erreur)) {
      const int page = PagePdfSymbole(acc.GetPage(), pdf->PageCount());
      const bool media = (acc.GetFlagElem() & AccessoireTrace::kPdfMediaBox) != 0;
      // The box that centres the page must be the kind passed to DrawPage, or the page would sit
      // off the origin.
      const platform::PdfBox boite = media ? pdf->MediaBox(page) : pdf->CropBox(page);
      port->Translate(-boite.Width() / 2, -boite.Height() / 2);
      pdf->DrawPage(*port, page, media ? platform::PdfBoxKind::Media : platform::PdfBoxKind::Crop,
                    (acc.GetFlagElem() & AccessoireTrace::kPdfMultiplier) != 0);
    }
  } else if (std::unique_ptr<platform::Bitmap> image = platform::LoadBitmap(fichier, erreur)) {
    const double w = image->Width();
    const double h = image->Height();
    // A 200 by 100 image is shifted by -100 and -50 before it is drawn from 0, 0.
    port->Translate(-w / 2, -h / 2);
    image->Draw(*port, platform::PortRect{0, 0, w, h});
  }
  port->Restore();
}
