// The OpenGL drawing procedures: what elements send, recorded as OpenGL 1.x calls into display lists,
// and the light and material state of the faces display mode.
#pragma once

#include "drawing/ProcAction.h"

#include <array>
#include <cstdint>
#include <map>

class OpenGLParam;

// The global OpenGL switch: 1 at start; the drawings make their OpenGL procedures only while it is set.
extern std::uint8_t gUseOpenGL;
bool HasOpenGL();

// Sets light 0, the light model, the material and the polygon state of the faces display mode from
// the document's OpenGL settings (their defaults when null); the camera's model-view matrix must be
// current.
void SetLighting(OpenGLParam* params, TDessin* drawing);

// The 16-bit line stipple of a line type (first pixel in the least significant bit); types past the
// table get the stipple of type 0.
std::uint16_t StippleGL(std::uint32_t lineType);

// The faces display mode's procedure: lines, arcs, circles and stroke-font texts, lit faces textured
// with the current pattern.
class ProcDessinGL : public ProcDessin {
public:
  // Pattern pixels in texture units: one 8-pixel repetition spans this many model units.
  static constexpr double kTextureSpan = 40000.0;
  static constexpr int kTextureSize = 8;
  // The texture pixels of a set and of a clear pattern bit (red, green, blue, alpha).
  static constexpr std::array<std::uint8_t, 4> kTexelSet = {17, 17, 17, 127};
  static constexpr std::array<std::uint8_t, 4> kTexelClear = {238, 238, 238, 127};
  using Texels = std::array<std::uint8_t, kTextureSize * kTextureSize * 4>;

  ProcDessinGL(TDessin* drawing, std::int32_t mode);
  ~ProcDessinGL() override;
  ProcDessinGL(const ProcDessinGL&) = delete;
  ProcDessinGL& operator=(const ProcDessinGL&) = delete;

  std::int32_t ActionOnElem(ElemBase* e) override;
  void ActionPlume(std::uint32_t lineType, std::uint32_t width, std::uint32_t colour, std::uint32_t pattern) override;
  std::int32_t ActionPnt(XPoint3 const& p) override;
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  std::int32_t ActionCer(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override;
  std::int32_t ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override;
  std::int32_t ActionFac3(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override;
  std::int32_t ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) override;
  std::int32_t ActionFac4T(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) override;
  // Stroke-font text scaled by the height vector alone; not tested against the clip list.
  std::int32_t ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                         double paragraphWidth, const char* text) override;
  std::int32_t ActionNormal(XVecteur3 const& n) override;

  // Recomputes the texture frame in the plane perpendicular to the current normal and sets the
  // texture parameters.
  void ResetBMP();
  // Makes one texture object per pattern of the pattern list and uploads its pixels, once for the
  // drawing's context (kept as long as the drawing). Runs outside list compilation: the lists then
  // only bind the objects.
  void PrepareTextures();
  // The texture object of a pattern, 0 before PrepareTextures.
  std::uint32_t GetTexture(std::uint32_t pattern) const;

  const Texels& GetTexels() const { return fTexels; }
  bool IsTextureStale() const { return fTextureStale; }
  XVecteur3 GetTextureS() const { return fAxeS; }
  XVecteur3 GetTextureT() const { return fAxeT; }
  // The pixels of pattern n of the pattern list: row r of the pattern is texture row 7 - r.
  static Texels PatternTexels(std::uint32_t n);

protected:
  // The colour of a pen as OpenGL gets it, 16 bits a component.
  void PenColour(std::uint32_t colour, bool blackToGrey, std::uint16_t rgb[3]) const;
  void LineState(std::uint32_t lineType, std::uint32_t width);

private:
  // No pattern has this number: the first pen always builds the texture pixels.
  static constexpr std::uint32_t kNoPattern = 0xFFFFFFFF;

  std::uint32_t fTexturePattern = kNoPattern;
  Texels fTexels{};
  bool fTextureStale = true;
  XPoint3 fTextureOrigine;
  XVecteur3 fAxeS{1.0, 0.0, 0.0};
  XVecteur3 fAxeT{0.0, 0.0, 0.0};
  std::map<std::uint32_t, std::uint32_t> fTextures;
};

// The segments display mode's procedure: the same lines, arcs and texts, no faces and no lighting.
class ProcDessinGLS : public ProcDessinGL {
public:
  ProcDessinGLS(TDessin* drawing, std::int32_t mode);

  void ActionPlume(std::uint32_t lineType, std::uint32_t width, std::uint32_t colour, std::uint32_t pattern) override;
  std::int32_t ActionFac3(XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return 0; }
  std::int32_t ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return 0; }
};
