// Defaults, stored orders and the few repairs after reading of the records for looking at the model.
#include "database/ViewParams.h"

#include "database/ParamFields.h"
#include "foundation/BDate.h"
#include "foundation/Fontes.h"
#include "foundation/TAngle.h"

namespace {

EAngle Degrees(double degrees)
{
  return EAngle(degrees / 180 * kPi);
}

// A field holding value whose limits are then narrowed; setting limits never clamps the value.
template <class Field, class Value>
Field Limited(Value value, double min, double max)
{
  Field field(value);
  field.SetLimits(min, max);
  return field;
}

EULong Colour(std::int16_t number)
{
  return EULong(ColorFromClut(number));
}

platform::CLongRect_AC* gApplicationPlace = nullptr;

}  // namespace

// ---------------------------------------------------------------------------------------------
// PersParam

PersParam::PersParam()
    : fSegments(1),
      fNewDrawingSwitch1(1),
      fNewDrawingSwitch2(1),
      fOneColour(0),
      fColour(Colour(0)),
      fGreyColour(Colour(4)),
      fFaces(0),
      fShadowMode(0),
      fSelc(0),
      fSpare1(0),
      fSunDay(Limited<EShort>(14, 1, 31)),
      fSunMonth(Limited<EShort>(7, 1, 12)),
      fSunYear(2000),
      fSunHour(Limited<EShort>(15, 1, 24)),
      fSunMinute(Limited<EShort>(1, 1, 60)),
      fLatitude(Degrees(45)),
      fAttenuatedLight(75),
      fAmplifiedLight(0),
      fNorth(Degrees(0)),
      fViewAngle(Degrees(90)),
      fEnvironment(0),
      fSection(0),
      fSectionOn(0),
      fSectionDirection(0),
      fDialogByte(0),
      fSpare2(0),
      fNewDrawingByte(0),
      fSpare3(1),
      fNewDrawingValue(1),
      fPerspectiveDistances{168000.0, 168000.0},
      fShadowItem(1),
      fAutoCentre(0),
      fHiddenLineDisplay(0),
      fRedrawOnChange(0)
{
  fFlags.SetOFF(1);
  fFlags.SetON(128);
}

template <class Walker>
void PersParam::VisitStored(Walker& w)
{
  w.Field(fSegments);
  w.Field(fNewDrawingSwitch1);
  w.Field(fNewDrawingSwitch2);
  w.Field(fOneColour);
  w.Field(fColour);
  w.Field(fGreyColour);
  w.Field(fFaces);
  w.Field(fShadowMode);
  w.Field(fSelc);
  w.Field(fSpare1);
  w.Field(fSunDay);
  w.Field(fSunMonth);
  w.Field(fSunYear);
  w.Field(fSunHour);
  w.Field(fSunMinute);
  w.Field(fLatitude);
  w.Field(fAttenuatedLight);
  w.Field(fAmplifiedLight);
  w.Field(fNorth);
  w.Field(fViewAngle);
  w.Field(fEnvironment);
  w.Field(fSection);
  w.Field(fSectionOn);
  w.Field(fSectionDirection);
  w.Field(fDialogByte);
  w.Field(fSpare2);
  w.Field(fNewDrawingByte);
  w.Field(fSpare3);
  w.Field(fNewDrawingValue);
  w.Field(fFlags);
}

std::int16_t PersParam::Read(TKuvFile* file)
{
  std::int16_t code = ReadStored(*this, file);
  if (!code)
    fShadowItem = EUShort(static_cast<std::uint16_t>(fShadowMode + 1));
  return code;
}

std::int16_t PersParam::Write(TKuvFile* file)
{
  return WriteStored(*this, file);
}

void PersParam::DoNeedDiskSpace(std::int32_t& total)
{
  SizeStored(*this, total);
}

BDate PersParam::GetDateHeliodon()
{
  BDate date;
  date.Set(fSunYear, fSunMonth, fSunDay, static_cast<std::int16_t>(fSunHour - 1),
           static_cast<std::int16_t>(fSunMinute - 1), 0);
  return date;
}

// ---------------------------------------------------------------------------------------------
// CoupeParam

CoupeParam::CoupeParam() : fPlaneCount(1)
{
  for (int i = 0; i < kDomains; ++i) {
    Domaine& d = fDomaines[i];
    d.fColourOn = i == 1 ? 1 : 0;
    d.fColour = Colour(static_cast<std::int16_t>(i == 0 ? 0 : i == 1 ? 7 : i + 1));
    d.fThicknessOn = 0;
    d.fThickness = EShort(0);
    d.fLineTypeOn = 0;
    d.fLineType = EShort(0);
    d.fMode = i == 0 ? kModeOpaque : kModeNone;
  }
  for (int j = 0; j < kPlanes; ++j) {
    PlanCoupe& p = fPlans[j];
    p.fColourOn = j == 0 ? 1 : 0;
    p.fColour = Colour(static_cast<std::int16_t>(j == 0 ? 0 : 50 + j));
    p.fThicknessOn = 1;
    p.fThickness = EShort(1);
    p.fLineTypeOn = 0;
    p.fLineType = EShort(0);
    p.fOffset = ELBDD(j * 50000.0);
    p.fHatchOn = j == 0 ? 1 : 0;
    p.fHatch = EULong(j == 0 ? 1 : 0);
    p.fCutLines = 1;
  }
}

template <class Walker>
void CoupeParam::VisitStored(Walker& w)
{
  w.Field(fPlaneCount);
  for (Domaine& d : fDomaines) {
    w.Field(d.fColourOn);
    w.Colour(d.fColour);
    w.Field(d.fThicknessOn);
    w.Field(d.fThickness);
    w.Field(d.fLineTypeOn);
    w.Field(d.fLineType);
    w.Field(d.fMode);
  }
  for (PlanCoupe& p : fPlans) {
    w.Field(p.fColourOn);
    w.Colour(p.fColour);
    w.Field(p.fThicknessOn);
    w.Field(p.fThickness);
    w.Field(p.fLineTypeOn);
    w.Field(p.fLineType);
    w.Field(p.fOffset);
    w.Field(p.fHatchOn);
    w.Field(p.fHatch);
    w.Field(p.fCutLines);
  }
}

template class StoredRecord<CoupeParam>;

// ---------------------------------------------------------------------------------------------
// ProjParam

ProjParam::ProjParam() : fStep(50000), fAngle(Degrees(15)), fHori(1), fEnav(1), fSpare1(1), fSpare2(0)
{
  fStep.SetLimits(0, 1000000);
  fAngle.SetLimits(1.0 / 180 * kPi, 30.0 / 180 * kPi);
}

template <class Walker>
void ProjParam::VisitStored(Walker& w)
{
  w.Field(fStep);
  w.Field(fAngle);
  w.Field(fHori);
  w.Field(fEnav);
  w.Field(fSpare1);
  w.Field(fSpare2);
}

template class StoredRecord<ProjParam>;

// ---------------------------------------------------------------------------------------------
// GreenParam

GreenParam::GreenParam()
    : fStep(10000),
      fAngle(Degrees(15)),
      fValue(0),
      fUplt(1),
      fUplp(0),
      fUzoo(0),
      fMemoryValue(0),
      fOpenGLMode(kNoOpenGL)
{
  fAngle.SetLimits(0.01 / 180 * kPi, 90.0 / 180 * kPi);
}

template <class Walker>
void GreenParam::VisitStored(Walker& w)
{
  w.Field(fStep);
  w.Field(fAngle);
  w.Field(fValue);
  w.Field(fUplt);
  w.Field(fUplp);
  w.Field(fUzoo);
}

template class StoredRecord<GreenParam>;

// ---------------------------------------------------------------------------------------------
// OpenGLParam

OpenGLParam::OpenGLParam()
    : fSpare(0),
      fSlin(1),
      fDirl(0),
      fAcceleration(0),
      fLightX(-1000000),
      fLightY(-3000000),
      fLightZ(2000000),
      fAtInfinity(1),
      fAmbient(Limited<EReel>(0.5, 0.001, 10)),
      fDiffuse(Limited<EReel>(0.2, 0.001, 100)),
      fSpecular(Limited<EReel>(0.2, 0.001, 100)),
      fShininess(Limited<EReel>(0.0, 0.0001, 128)),
      fConstantAttenuation(Limited<EReel>(0.1, 0.001, 100)),
      fLinearAttenuation(Limited<EReel>(0.025, 0.001, 100))
{
}

// ---------------------------------------------------------------------------------------------
// SelectParam

SelectParam::SelectParam()
    : fRepeat(2),
      fScaleX(2.0),
      fScaleY(2.0),
      fScaleZ(2.0),
      fLassoTop(400000),
      fLassoBottom(-100000),
      fSnapDistance(Limited<EShort>(20, 1, 100)),
      fMvwp(1),
      fPang(Degrees(5)),
      fRang(Degrees(30)),
      fByPlane(0),
      fByColour(0),
      fByLayer(0),
      fByReference(0),
      fByTextStyle(0),
      fByDimensionStyle(0),
      fByHatch(0),
      fByLineType(0),
      fByThickness(0),
      fColour(Colour(0)),
      fLayer(1),
      fReference(0),
      fTextStyle(1),
      fDimensionStyle(1),
      fHatchStyle(1),
      fLineType(0),
      fThickness(0)
{
  fRepeat.SetLimits(kRepeatMin, kRepeatMax);
  fAllDrawings.SetON(DFlag::kAllFlags);
}

template <class Walker>
void SelectParam::VisitStored(Walker& w)
{
  w.Field(fRepeat);
  w.Field(fScaleX);
  w.Field(fScaleY);
  w.Field(fScaleZ);
  w.Field(fLassoTop);
  w.Field(fLassoBottom);
  w.Field(fSnapDistance);
  w.Field(fMvwp);
  w.Field(fPang);
  w.Field(fRang);
}

// The repeat count's limits are the program's, whatever the file says.
std::int16_t SelectParam::Read(TKuvFile* file)
{
  std::int16_t code = ReadStored(*this, file);
  if (!code)
    fRepeat.SetLimits(kRepeatMin, kRepeatMax);
  return code;
}

std::int16_t SelectParam::Write(TKuvFile* file)
{
  return WriteStored(*this, file);
}

void SelectParam::DoNeedDiskSpace(std::int32_t& total)
{
  SizeStored(*this, total);
}

double SelectParam::GetRayonCalage(std::int32_t scaleNumerator, std::int32_t scaleDenominator)
{
  return double(std::int16_t(fSnapDistance)) * double(scaleDenominator) / double(scaleNumerator);
}

// ---------------------------------------------------------------------------------------------
// BaseParam

BaseParam::BaseParam() : fVisible(0) {}

template <class Walker>
void BaseParam::VisitStored(Walker& w)
{
  w.Field(fVisible);
}

template class StoredRecord<BaseParam>;

// ---------------------------------------------------------------------------------------------
// WindowParam

WindowParam::WindowParam()
{
  Reset();
}

void WindowParam::Reset()
{
  for (platform::CLongRect_AC& r : fRects)
    r = platform::CLongRect_AC{};
  for (PalettePlace& p : fPalettes)
    p = PalettePlace{platform::CLongRect_AC{}, 0};
}

platform::CLongRect_AC* WindowParam::SetApplicationPlace(platform::CLongRect_AC* place)
{
  platform::CLongRect_AC* previous = gApplicationPlace;
  gApplicationPlace = place;
  return previous;
}

template <class Walker>
void WindowParam::VisitStored(Walker& w)
{
  for (platform::CLongRect_AC& r : fRects)
    w.Field(r);
  for (PalettePlace& p : fPalettes) {
    w.Field(p.fRect);
    w.Field(p.fMaximised);
  }
}

std::int16_t WindowParam::Read(TKuvFile* file)
{
  std::int16_t code = ReadStored(*this, file);
  if (!code && gApplicationPlace)
    *gApplicationPlace = fRects[kApplicationRect];
  return code;
}

std::int16_t WindowParam::Write(TKuvFile* file)
{
  if (gApplicationPlace)
    fRects[kApplicationRect] = *gApplicationPlace;
  return WriteStored(*this, file);
}

void WindowParam::DoNeedDiskSpace(std::int32_t& total)
{
  SizeStored(*this, total);
}

// ---------------------------------------------------------------------------------------------
// TriParam

TriParam::TriParam() : fLayerOrder(0), fDrawingOrder(0), fSectionOrder(0) {}

template <class Walker>
void TriParam::VisitStored(Walker& w)
{
  w.Field(fDrawingOrder);
  w.Field(fLayerOrder);
  w.Field(fSectionOrder);
}

template class StoredRecord<TriParam>;
