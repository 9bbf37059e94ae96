// The drawing of one view: projections, saved views, working planes, the three-dimensional clip and
// the primitives that draw model geometry.
#pragma once

#include "database/Photo.h"
#include "drawing/DrawPort.h"
#include "drawing/TDessin2D.h"
#include "foundation/PlanProj.h"
#include "hiddenline/core/ClipVue.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {
class TextLayout;
}

class AccessoireTrace;
class ArcTrace;
class BaseDD;
class BlocTrace;
class ContourTrace;
class EqPers;
class MultiFaceTrace;
class PntBTrace;
class ProcDessin;
class ProcDessinGL;
class Projection;
class Segment3Trace;
class TexteTrace;
class XPlan;

// Whether each element of one database lay inside a view's screen clip, as the last frame that cut
// them all found, with what that answer holds for: the database's serial and change counts and the
// clip's stamp. By element ID: 0 not known (no box then, or not displayable), 1 cut by the clip,
// 2 wholly outside, 3 wholly inside.
struct ClipVerdicts {
  // What the verdicts hold for: they are kept while it stays the same.
  struct Pour {
    std::uint64_t base = 0;
    std::int32_t modifiedCount = 0;
    std::int64_t listsModifiedCount = 0;
    std::uint32_t boxEdits = 0;
    std::uint32_t renumbers = 0;
    std::uint32_t clipStamp = 0;
    bool operator==(Pour const&) const = default;
  };
  Pour pour;
  std::vector<std::uint8_t> inside;
};

// Adds a third dimension to the 2-D layer: the view's projection (and the one before it), seven
// saved views indexed by view kind, a remembered second working plane, and the clip lists that
// every three-dimensional primitive cuts by.
class TDessin : public TDessin2D {
public:
  static constexpr std::uint32_t kNbPhotos = 7;
  // Clip types.
  static constexpr std::int16_t kClipAucun = 0;
  static constexpr std::int16_t kClipCoupe = 2;
  static constexpr std::int16_t kClipSection = 3;

  TDessin();
  ~TDessin() override;

  // Scale and framing.
  std::int16_t SetScale(XPoint2* origin, std::int32_t n, std::int32_t d, std::uint8_t keepPrevious) override;
  using TDessin2D::SetScale;
  void SetAutoScale(BaseDD* base);

  // Clip state.
  void MakeNewClip() { fNewClip = 1; }
  void SetNewClip(std::uint8_t on) { fNewClip = on; }
  std::uint8_t IsNewClip() const { return fNewClip; }
  std::int16_t GetTypeClip() const { return fTypeClip; }
  // Rebuilds nothing: callers follow with MiseAJourClipVol.
  void SetTypeClip(std::int16_t type) { fTypeClip = type; }
  void MiseAJourClipVol();
  // The list the primitives cut by; none before the first scale change with a device, after
  // MiseAJourClipVol until the scale is applied again, and whenever the engine registered no clip.
  std::optional<ListeClip> GetClipCourant() const { return fClipCourant; }
  ClipVue* GetClipVue() const { return fClip.get(); }
  // Advances whenever the clip is built other than it was (other window corners, observer, working
  // plane or list); what was cut by the clip holds while it stays.
  std::uint32_t GetClipStamp() const { return fClipStamp; }
  // The verdicts the drawing pass keeps between frames of this view.
  ClipVerdicts& GetClipVerdicts() { return fClipVerdicts; }

  // Projection.
  Projection* GetProj() const { return fProj; }
  Projection* GetOldProj() const { return fOldProj.get(); }
  // Swaps in a projection without taking it over; the drawing's own one is put back the same way.
  void SetProj(Projection* projection) { fProj = projection; }
  XPoint2 Projette(XPoint3 const& P) const;
  bool IsProjVerticale() const;
  std::int16_t GetTypeProj() const;
  XPoint3 GetObsClic() const;
  std::uint8_t IsPers() const { return fPers; }
  void SetPers(std::uint8_t on) { fPers = on; }

  // Saved views, n from 0 to 6.
  void GetPhoto(std::uint32_t n, Photo* photo) const { *photo = fPhotos[n]; }
  void SetPhoto(std::uint32_t n, Photo photo) { fPhotos[n] = photo; }
  void GetCurrentPhoto(Photo* photo) const { *photo = fPhotos[fIndexPhoto]; }
  std::uint32_t GetIndexPhoto() const { return fIndexPhoto; }
  void SetIndexPhoto(std::uint32_t n) { fIndexPhoto = n; }
  void SetPhotoScale();
  void InitProjectionPhoto(std::uint32_t n, Photo const& photo);
  void SelectPhoto(std::uint32_t n, Photo photo);
  void SelectPhoto(std::uint32_t n);
  void ResetPhoto(XPoint3 target, XPoint3 observer);

  // Working planes.
  void GetPlanTravail(XPoint3& origin, XVecteur3& normal) const;
  void GetPlanTravail(PlanProj& plane) const;
  void GetPlanTravail(XPlan& plane) const;
  void GetPlanProj(XPoint3& origin, XVecteur3& normal) const;
  void SetPlanTravail(XPoint3& origin, XVecteur3& normal);
  void ChangeOldGreen();
  void PermuteGreen();
  void ResetPalGreen();
  const PlanProj& GetOldGreen() const { return fOldGreen; }
  std::uint8_t IsGreenChanged() const { return fGreenChanged; }
  void SetGreenChanged(std::uint8_t on) { fGreenChanged = on; }

  void InitPrmPers();
  void VisualiseCible();

  // Which pass of the database drawing runs.
  std::int16_t GetPasse() const { return fPasse; }
  void SetPasse(std::int16_t pass) { fPasse = pass; }
  // The procedure elements draw through for the view's OpenGL display mode: the plain one without
  // OpenGL, the segments or the faces procedure in modes 1 and 2 (null when OpenGL is switched off).
  ProcDessin* GetProcDessin();
  ProcDessinGL* GetProcDessinGL(std::int32_t mode) const;

  // A redraw on the drawing's own surfaces (DrawGL.h): the view's backing image and OpenGL context.
  DrawSurface& GetSurface() { return fSurface; }
  void SetDrawArea(std::int32_t width, std::int32_t height);
  void BeginDrawing(std::uint8_t full);
  // Ends a redraw: on the OpenGL path the database's display lists are shown, otherwise the
  // drawing is flushed at once.
  void EndDrawing(BaseDD* base);
  // Set while a tool draws its feedback through OpenGL: frames of the database are skipped.
  std::uint8_t IsOverlayGL() const { return fOverlayGL; }
  void SetOverlayGL(std::uint8_t on) { fOverlayGL = on; }

  // Three-dimensional primitives.
  void MoveTo(XPoint3* P);
  void LineTo(XPoint3* P);
  void DrawPLine(XPoint3* points, std::int32_t n, std::uint8_t closed);
  // The segment cut by the current clip list, unless the element being drawn lies wholly inside it.
  void DrawSeg(XPoint3 const& A, XPoint3 const& B, std::uint8_t force);
  // Set by the drawing pass while it draws an element whose box the current clip list leaves wholly
  // visible, whose segments then need no cut.
  void SetElementInsideClip(bool inside) { fElementInsideClip = inside; }
  // A segment drawn as a path of its own: as StartPath, DrawSeg(A, B, 1) and EndPath.
  void StrokeSeg(XPoint3 const& A, XPoint3 const& B);
  void DrawSegSansClip(XPoint3& A, XPoint3& B);
  // 0, or the buffer's code when it cannot be had for n points.
  std::int16_t FillArea(XPoint3* points, std::int32_t n);
  using TDessin2D::FillArea;
  void DrawMarker(XPoint3 const* P, std::int32_t kind, std::uint32_t colour);
  using TDessin2D::DrawMarker;
  std::int16_t User3ToDeviceCoord(XPoint3* points, DevPointReel* out, std::int32_t n);

  // Arcs: an arc element cut by the clip list; the arc through three points (start, end and a
  // point between them) cut the same way; the arc through three points drawn as it is (full: any
  // three points of a whole circle).
  void DrawCercle(ArcTrace const& arc);
  void DrawCercle(XPoint3 const& debut, XPoint3 const& fin, XPoint3 const& intermediaire, bool plein);
  void DrawArc(XPoint3* a, XPoint3* b, XPoint3* m, int full);

  // Lays the text out at 20 points, breaks it at the paragraph width (none when 0) and draws each
  // line in the frame its origin, height and width vectors project to; lines follow each other
  // `spacing` apart (1 when 0). A null height or width vector draws nothing.
  void DrawText(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                double paragraphWidth, std::u16string const& text);
  // Draws characters [first, first + count) of the layout with the baseline from origin towards
  // widthEnd turned by angle (radians, counter-clockwise on screen), letters size pixels high and
  // slanted as the frame to heightEnd is; spread to justifiedWidth pixels when that is positive.
  virtual void DrawTextRc(DevPointReel* origin, DevPointReel* widthEnd, DevPointReel* heightEnd, double size,
                          double widthFactor, double angle, double unused, std::uint8_t mirrored,
                          platform::TextLayout* layout, std::uint32_t first, std::uint32_t count,
                          double justifiedWidth);

  // Widens min and max by the frame (origin, origin + height, origin + width) of every line of the
  // text that holds a character, the first line always; lines follow each other `spacing` apart
  // (1 when 0) against the height vector. Reads at most 2047 bytes of the text.
  static void EncombrementText(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width,
                               double spacing, char const* text, XPoint3& min, XPoint3& max);

  // Element drawing operations: each draws with the pen the element selected.
  // The block's edges and its working-plane cut, clipped by the current clip list, drawn once per
  // pair of device points with thin pens in the colours of the entries; the pen is put back.
  void DrawBloc(BlocTrace const& bloc);
  // The box of the block's corners: four bottom edges in a vertical view, all twelve otherwise.
  void DrawFastBloc(BlocTrace const& bloc);
  // The same box from its eight corners, bottom four first, already placed.
  void DrawFastBloc(XPoint3 const (&coins)[8]);
  // The twelve edges of the eight corners, clipped by the screen list only, each pair of
  // coinciding projected edges drawn once, in one path.
  void DrawOptBlocTrav(XPoint3 const* coins);
  // Offers edge AB to the buffer of DrawOptBlocTrav: refused when its ends are equal or its
  // projection is already there; n counts the edges kept.
  void AddBufDrawOptBlocTrav(XPoint2* debuts, XPoint2* fins, XPoint3* debuts3, XPoint3* fins3, std::int32_t& n,
                             XPoint3 const& A, XPoint3 const& B);
  // The segment clipped by the screen list only.
  void DrawSegTrav(XPoint3 const& A, XPoint3 const& B);
  // An image or PDF symbol, else the accessory's library database drawn with the extra clip, else
  // (an empty library) a placeholder.
  void DrawAccessoire(AccessoireTrace& acc, EqPers* clip);
  void DrawMultiFace(MultiFaceTrace const& mesh);
  void DrawTexte(TexteTrace const& text);
  void DrawContour(ContourTrace const& contour);
  void DrawContourHachure(ContourTrace const& contour);
  void DrawContourPatVec1(ContourTrace const& contour);
  // The brush fill of an outline whose first sub-element is a run of nbPoints points.
  void DrawContourPatBit(ContourTrace const& contour, std::uint32_t nbPoints);
  // From its smaller end (by x, then y, then z), the dash pattern starting there.
  void DrawSegment3(Segment3Trace const& segment);
  // A dot, or a square of side twice its size with a line from its centre to its right side.
  void DrawPntB(PntBTrace const& point);

  // Guide figures: the cross along the working plane's axes through P, turned by angle (radians)
  // and spanning the window; an arrow 30 pixels long from P along V (V is rescaled to it).
  void LineVH(XPoint3* P, double angle);
  void DrawVecteur(XPoint3* P, XVecteur3* V);
  void DoExplosionVecteur(ProcDessin& proc, XPoint3& P, XVecteur3& V);

protected:
  // The OpenGL line of DrawSeg, in model coordinates; drawn by the view's OpenGL context. Pointer
  // feedback lines take the device's pen.
  virtual void DrawSegGL(XPoint3 const& A, XPoint3 const& B);
  // The device's pen (colour, width, line type) as the current OpenGL line state.
  void ApplyPenGL();

private:
  // The rectangle's corners back in model space and the clip lists built from them (steps 6 to 14
  // of a scale change).
  void RebuildClip();
  void LineVHGL(XPoint3 const& P, double angle);
  // The unit normal of the working plane, and whether a parallel view sees the plane edge-on.
  bool GreenDeChant(XVecteur3& nt) const;
  // Cuts the arc of the circle (centre, normal, radius) from start through the intermediate point
  // to end by the clip list and draws what stays visible.
  void DrawCercle(XPoint3 const& centre, XVecteur3 normal, double rayon, XPoint3 const& debut, XPoint3 const& fin,
                  XPoint3 const& intermediaire, bool plein);
  // DrawArc once the centre of a, b and m is known.
  void DrawArcAbout(XPoint3 const& c, XPoint3* a, XPoint3* b, XPoint3* m, int full);
  // The face-on arc on the device: by its centre, else as a device polyline.
  void DrawArcFace(XPoint3 const& c, XPoint3 const& S, XPoint3 const& E);
  void DrawArcPolyligne(XPoint2 const& O, XPoint2 const& debut, XPoint2 const& fin, double a0, double a1, double r);
  // The arc seen at an angle, traced in its own plane and projected.
  void DrawArcIncline(XPoint3 const& c, XVecteur3 const& n, XPoint3 const& S, XPoint3 const& E, XPoint3 const& a,
                      bool plein);
  // The arrow's segments, each handed to draw.
  // An image or PDF symbol centred on its origin, turned by its orientation and sized by its scale
  // and the 2-D layer's alone, clipped by its clip polygon when it has one.
  void DrawImageAccessoire(AccessoireTrace& acc, std::filesystem::path const& fichier);
  // The segment cut by the list when there is one, projected and drawn on the 2-D layer.
  void DrawSegCoupe(XPoint3 const& A, XPoint3 const& B, std::optional<ListeClip> liste, std::uint8_t force);
  // The segment cut by the current clip list and projected: the points of its one visible piece,
  // none when it is hidden.
  std::span<const XPoint2> ProjeterSegCoupe(XPoint3 const& A, XPoint3 const& B, std::optional<ListeClip> liste);
  // Joins the projected points on the 2-D layer, the first moved to with force as MoveTo2 takes it.
  void TracerProjete(std::span<const XPoint2> points, std::uint8_t force);
  // Fills the face (a triangle repeats its third corner) in the colour, cut by the current clip list.
  void TraceFace(XPoint3 const (&coins)[4], std::uint32_t couleur);
  // Fills the polygon with the brush in force, cut by the current clip list.
  void RemplirPolygone(std::vector<XPoint3>& polygone);
  template <class Draw>
  void Vecteur(XPoint3 const& P, XVecteur3& V, Draw draw);

  Projection* fProj = nullptr;
  // Owns the projection the saved-view selections made; fProj names it unless SetProj swapped.
  std::unique_ptr<Projection> fOwnProj;
  std::unique_ptr<Projection> fOldProj;
  PlanProj fOldGreen;
  std::unique_ptr<ClipVue> fClip;
  std::optional<ListeClip> fClipCourant;
  std::uint8_t fNewClip = 0;
  bool fElementInsideClip = false;
  // What the clip was last built from, and the stamp that moves when it changes.
  struct ClipInputs {
    XPoint3 coins[4];
    XPoint3 observer;
    std::int32_t observerKind = -1;
    XPoint3 origin;
    XVecteur3 normal;
    std::optional<ListeClip> liste;
    bool operator==(ClipInputs const&) const = default;
  };
  std::optional<ClipInputs> fClipInputs;
  std::uint32_t fClipStamp = 0;
  ClipVerdicts fClipVerdicts;
  std::int16_t fTypeClip = kClipAucun;
  std::uint32_t fIndexPhoto = 0;
  std::array<Photo, kNbPhotos> fPhotos;
  std::uint8_t fPers = 0;
  std::int16_t fPasse = 0;
  std::uint8_t fGreenChanged = 0;
  std::unique_ptr<ProcDessin> fProcDessin;
  std::unique_ptr<ProcDessinGL> fProcDessinGLS;
  std::unique_ptr<ProcDessinGL> fProcDessinGL;
  std::uint8_t fOverlayGL = 0;
  DrawSurface fSurface;
};

// Turns a drawing's OpenGL display mode off for its own lifetime when asked to: what is then drawn
// goes into the view's flat picture (a hidden-line result) or its overlay, as without OpenGL.
class OpenGLModeOff {
public:
  OpenGLModeOff(TDessin& drawing, bool off) : fDessin(drawing), fMode(drawing.GetModeOpenGL()), fOff(off)
  {
    if (fOff)
      fDessin.SetModeOpenGL(0);
  }
  ~OpenGLModeOff()
  {
    if (fOff)
      fDessin.SetModeOpenGL(fMode);
  }
  OpenGLModeOff(const OpenGLModeOff&) = delete;
  OpenGLModeOff& operator=(const OpenGLModeOff&) = delete;

private:
  TDessin& fDessin;
  std::int32_t fMode;
  bool fOff;
};
