// Settings records for looking at the model: perspective and sun, sections, projection and working-plane
// palettes, OpenGL lighting, selection and snap, the user's box, palette places and list sort orders.
#pragma once

#include "database/Param.h"
#include "foundation/DFlag.h"
#include "foundation/ELBDD.h"
#include "foundation/EValue.h"
#include "platform/graphics/Rect.h"

#include <cstdint>

class BDate;
class TDessin;
class TKuvFile;

// Hidden-line perspective and sun settings (184 bytes stored).
class PersParam : public SettingsRecord {
public:
  enum Control : std::uint32_t {
    kControlSegments = 'segm',
    kControlOneColour = 'mono',
    kControlColour = 'coul',
    kControlFaces = 'face',
    kControlShadow = 'ombr',  // pop-up; its item is the shadow mode + 1
    kControlSelc = 'selc',
    kControlSunDay = 'mnuJ',
    kControlSunMonth = 'mnuM',
    kControlSunHour = 'mnuH',
    kControlSunMinute = 'mnuI',
    kControlLatitude = 'lati',
    kControlAttenuatedLight = 'onbr',
    kControlNorth = 'nord',
    kControlViewAngle = 'visi',
    kControlEnvironment = 'plan',
    kControlSection = 'stig',
    kControlSectionDirection = 'sens',
    kControlAutoCentre = 'acen',
    kControlRedrawOnChange = 'auto',
  };

  static constexpr int kMemoryLengths = 12;

  PersParam();

  std::int16_t Read(TKuvFile* file);
  std::int16_t Write(TKuvFile* file);
  void DoNeedDiskSpace(std::int32_t& total);

  // The sun's date: 14 July 2000 at 14:00 for the defaults (hour and minute are kept as pop-up items,
  // one more than the clock's values).
  BDate GetDateHeliodon();

  template <class Walker>
  void VisitStored(Walker& w);

  std::uint8_t fSegments;
  std::uint8_t fNewDrawingSwitch1;  // read when a new named drawing is made
  std::uint8_t fNewDrawingSwitch2;
  std::uint8_t fOneColour;
  EULong fColour;
  EULong fGreyColour;  // matter seen from inside
  std::uint8_t fFaces;
  std::uint8_t fShadowMode;  // 0, 1 or 2
  std::uint8_t fSelc;
  std::uint8_t fSpare1;
  EShort fSunDay;
  EShort fSunMonth;
  EShort fSunYear;
  EShort fSunHour;  // hour + 1
  EShort fSunMinute;  // minute + 1
  EAngle fLatitude;
  EUShort fAttenuatedLight;
  EUShort fAmplifiedLight;
  EAngle fNorth;
  EAngle fViewAngle;
  EUShort fEnvironment;  // identifier in the working-environment list, 0 for none
  EUShort fSection;  // identifier in the section list
  std::uint8_t fSectionOn;
  std::uint8_t fSectionDirection;
  std::uint8_t fDialogByte;  // read by the perspective dialog
  std::uint8_t fSpare2;
  std::uint8_t fNewDrawingByte;
  std::uint8_t fSpare3;
  std::int32_t fNewDrawingValue;
  DFlag fFlags;

  // Memory only.
  ELBDD fLengths[kMemoryLengths];
  double fPerspectiveDistances[2];  // read by the perspective tool
  EUShort fShadowItem;  // the shadow pop-up's item, rebuilt from the mode on reading
  std::uint8_t fAutoCentre;
  // The hidden-line display; the document sets it together with fSectionOn.
  std::uint8_t fHiddenLineDisplay;
  // With the display on, a change of the shadow mode or of the sun redraws at once.
  std::uint8_t fRedrawOnChange;
};

// Section drawing settings: up to four parallel cut planes and the five domains they separate
// (421 bytes stored). One per document and one per named section.
class CoupeParam : public StoredRecord<CoupeParam> {
public:
  static constexpr int kDomains = 5;
  static constexpr int kPlanes = 4;

  // The controls of domain or plane i are the code given here plus i (the last character is the digit).
  enum Control : std::uint32_t {
    kControlPlaneCount = 'nbpl',
    kControlDomainColour = 'coi0',
    kControlDomainThickness = 'epi0',
    kControlDomainLineType = 'txi0',
    kControlPlaneColour = 'cop0',
    kControlPlaneThickness = 'epp0',
    kControlPlaneLineType = 'txp0',
    kControlPlaneOffset = 'ofs0',
    kControlPlaneHatch = 'lmn0',
    kControlPlaneCutLines = 'hid0',
  };

  // What a domain's overrides do: kModeNone forces its pen thickness to -1 and applies no override;
  // kModeOverride applies them; kModeOpaque applies them and makes the domain opaque.
  enum Mode : std::int32_t { kModeNone = 1, kModeOverride = 2, kModeOpaque = 3 };

  // What lies between two cut planes; each override byte says whether the value beside it replaces
  // the element's own.
  struct Domaine {
    std::uint8_t fColourOn;
    EULong fColour;
    std::uint8_t fThicknessOn;
    EShort fThickness;
    std::uint8_t fLineTypeOn;
    EShort fLineType;
    std::int32_t fMode;
  };

  struct PlanCoupe {
    std::uint8_t fColourOn;
    EULong fColour;
    std::uint8_t fThicknessOn;
    EShort fThickness;
    std::uint8_t fLineTypeOn;
    EShort fLineType;
    ELBDD fOffset;  // along the plane's normal
    std::uint8_t fHatchOn;
    EULong fHatch;  // 1-based entry of the hatch-style list
    std::uint8_t fCutLines;  // 0 forces the cut's line type to -1
  };

  CoupeParam();

  template <class Walker>
  void VisitStored(Walker& w);

  EShort fPlaneCount;
  Domaine fDomaines[kDomains];
  PlanCoupe fPlans[kPlanes];
};

// Projection palette settings (52 bytes stored).
class ProjParam : public StoredRecord<ProjParam> {
public:
  enum Control : std::uint32_t {
    kControlStep = 'pas-',
    kControlAngle = 'angl',
    kControlHori = 'hori',
    kControlEnav = 'enav',
  };

  ProjParam();

  template <class Walker>
  void VisitStored(Walker& w);

  EULBDD fStep;
  EAngle fAngle;
  std::uint8_t fHori;
  std::uint8_t fEnav;
  std::uint8_t fSpare1;
  std::uint8_t fSpare2;
};

// Working-plane palette settings (55 bytes stored).
class GreenParam : public StoredRecord<GreenParam> {
public:
  enum Control : std::uint32_t {
    kControlStep = 'pas-',
    kControlUplt = 'uplt',
    kControlUplp = 'uplp',
    kControlUzoo = 'uzoo',
    kControlNoOpenGL = 'nogl',
    kControlOpenGLSegments = 'segm',
    kControlOpenGLFaces = 'face',
  };

  enum OpenGLMode : std::int32_t { kNoOpenGL = 0, kOpenGLSegments = 1, kOpenGLFaces = 2 };

  GreenParam();

  template <class Walker>
  void VisitStored(Walker& w);

  EULBDD fStep;
  EAngle fAngle;
  std::int32_t fValue;
  std::uint8_t fUplt;
  std::uint8_t fUplp;
  std::uint8_t fUzoo;

  // Memory only.
  EULong fMemoryValue;
  std::int32_t fOpenGLMode;
};

// OpenGL lighting settings. Built on the element-parameter part but never stored: a document starts
// from these defaults whenever it is created or opened.
class OpenGLParam : public ElemParam {
public:
  enum Control : std::uint32_t {
    kControlSlin = 'slin',
    kControlDirl = 'dirl',
    kControlAcceleration = 'accl',
    kControlLightX = 'posx',
    kControlLightY = 'posy',
    kControlLightZ = 'posz',
    kControlAtInfinity = 'infi',
    kControlAmbient = 'ambi',
    kControlDiffuse = 'diff',
    kControlSpecular = 'spcl',
    kControlShininess = 'shin',
    kControlConstantAttenuation = 'cons',
    kControlLinearAttenuation = 'line',
  };

  OpenGLParam();

  // Nothing is stored: these hide the element-parameter part's file operations.
  std::int16_t Read(TKuvFile*) { return 0; }
  std::int16_t Write(TKuvFile*) { return 0; }
  void DoNeedDiskSpace(std::int32_t&) {}

  std::uint8_t fSpare;
  std::uint8_t fSlin;
  std::uint8_t fDirl;
  std::uint8_t fAcceleration;
  ELBDD fLightX;
  ELBDD fLightY;
  ELBDD fLightZ;
  std::uint8_t fAtInfinity;  // the position is a direction (w = 0)
  EReel fAmbient;
  EReel fDiffuse;
  EReel fSpecular;
  // Its default lies below its minimum: limits apply only when a value is set.
  EReel fShininess;
  EReel fConstantAttenuation;
  EReel fLinearAttenuation;
};

// Selection, lasso and snap options, and the selection criteria (187 bytes stored).
class SelectParam : public SettingsRecord {
public:
  enum Control : std::uint32_t {
    kControlRepeat = 'rept',
    kControlScaleX = 'homx',
    kControlScaleY = 'homy',
    kControlScaleZ = 'homz',
    kControlLassoTop = 'slsh',
    kControlLassoBottom = 'slsb',
    kControlSnapDistance = 'snpp',
    kControlMvwp = 'mvwp',
    kControlPang = 'pang',
    kControlRang = 'rang',
    kControlByPlane = 'bcwp',
    kControlByColour = 'bcou',
    kControlByLayer = 'bcal',
    kControlByReference = 'bref',
    kControlByTextStyle = 'btxt',
    kControlByDimensionStyle = 'bcot',
    kControlByHatch = 'bbrs',
    kControlByLineType = 'btxr',
    kControlByThickness = 'bepa',
    kControlColour = 'coul',
    kControlLayer = 'lmnu',
    kControlReference = 'refe',
    kControlDrawings = 'DRAF',
    kControlTextStyle = 'tsty',
    kControlDimensionStyle = 'csty',
    kControlHatchStyle = 'hsty',
    kControlLineType = 'txtr',
    kControlThickness = 'epai',
  };

  static constexpr double kRepeatMin = 1;
  static constexpr double kRepeatMax = 1000;

  SelectParam();

  std::int16_t Read(TKuvFile* file);
  std::int16_t Write(TKuvFile* file);
  void DoNeedDiskSpace(std::int32_t& total);

  // The snap radius in model units for a drawing whose scale is numerator:denominator: the snap
  // distance in pixels times denominator / numerator.
  double GetRayonCalage(std::int32_t scaleNumerator, std::int32_t scaleDenominator);
  // The same at the scale of drawing.
  double GetRayonCalage(TDessin* drawing);

  template <class Walker>
  void VisitStored(Walker& w);

  EULong fRepeat;
  EReel fScaleX;
  EReel fScaleY;
  EReel fScaleZ;
  ELBDD fLassoTop;
  ELBDD fLassoBottom;
  EShort fSnapDistance;  // pixels
  std::uint8_t fMvwp;
  EAngle fPang;
  EAngle fRang;

  // Memory only: the criteria switches, then the criteria values.
  std::uint8_t fByPlane;
  std::uint8_t fByColour;
  std::uint8_t fByLayer;
  std::uint8_t fByReference;
  std::uint8_t fByTextStyle;
  std::uint8_t fByDimensionStyle;
  std::uint8_t fByHatch;
  std::uint8_t fByLineType;
  std::uint8_t fByThickness;
  EULong fColour;
  EULong fLayer;
  ELong fReference;
  DFlag fDrawings;
  DFlag fAllDrawings;  // what fDrawings is listed against: every flag on
  EULong fTextStyle;
  EULong fDimensionStyle;
  EULong fHatchStyle;
  EShort fLineType;
  EShort fThickness;
};

// The user's box (1 byte stored: whether it is shown); its corners live in the element database.
class BaseParam : public StoredRecord<BaseParam> {
public:
  enum Control : std::uint32_t {
    kControlVisible = 'bvis',
    kControlXMin = 'xMin',
    kControlYMin = 'yMin',
    kControlZMin = 'zMin',
    kControlXMax = 'xMax',
    kControlYMax = 'yMax',
    kControlZMax = 'zMax',
  };

  BaseParam();

  template <class Walker>
  void VisitStored(Walker& w);

  std::uint8_t fVisible;

  // Memory only: the low and high corners.
  ELBDD fXMin;
  ELBDD fYMin;
  ELBDD fZMin;
  ELBDD fXMax;
  ELBDD fYMax;
  ELBDD fZMax;
};

// Remembered places of palettes and preference windows (502 bytes stored).
class WindowParam : public SettingsRecord {
public:
  static constexpr int kRects = 10;
  static constexpr int kPalettes = 19;

  // What each rectangle holds: a palette's view number or a preference window's code; 0 for the
  // unused rectangle 0.
  static constexpr std::uint32_t kRectWindows[kRects] = {0, 1001, 1015, 1002, 1068, 'PRF1', 'PRF2', 'PRFA', 1065, 1073};
  // The application preference window's rectangle, also kept by the application preferences.
  static constexpr int kApplicationRect = 7;
  // The palettes of the rectangle and maximised-state pairs, in stored order.
  static constexpr std::int16_t kPaletteViews[kPalettes] = {1010, 1003, 1026, 1004, 1021, 1022, 1012,
                                                            1013, 1023, 1014, 1048, 1047, 1018, 1008,
                                                            1025, 1020, 1019, 1039, 1064};

  struct PalettePlace {
    platform::CLongRect_AC fRect;
    std::int16_t fMaximised;  // 1 when the palette was at its maximum size
  };

  WindowParam();

  // Everything back to 0.
  void Reset();

  // Writing first takes the application preference window's place from the application preferences;
  // reading gives it back to them.
  std::int16_t Read(TKuvFile* file);
  std::int16_t Write(TKuvFile* file);
  void DoNeedDiskSpace(std::int32_t& total);

  // Where the application preferences keep their window's place (null withdraws it); answers the
  // previous place.
  static platform::CLongRect_AC* SetApplicationPlace(platform::CLongRect_AC* place);

  template <class Walker>
  void VisitStored(Walker& w);

  platform::CLongRect_AC fRects[kRects];
  PalettePlace fPalettes[kPalettes];
};

// Sort orders of the named-drawing, layer and section lists (6 bytes stored, drawings first).
class TriParam : public StoredRecord<TriParam> {
public:
  TriParam();

  template <class Walker>
  void VisitStored(Walker& w);

  std::int16_t fLayerOrder;
  std::int16_t fDrawingOrder;
  std::int16_t fSectionOrder;
};
