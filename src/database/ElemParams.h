// Settings records of the element tools: what new wall blocks, openings, frames, accessories, points,
// meshes, segments, arcs, outlines, texts, dimensions and junctions are made with, and the settings of
// the widening, move and rotation tools.
#pragma once

#include "database/Param.h"
#include "foundation/DFlag.h"
#include "foundation/ELBDD.h"
#include "foundation/EValue.h"
#include "foundation/TAngle.h"

#include <cstdint>

class TKuvFile;

// Parameters of new wall blocks (229 bytes stored).
class BlocParam : public StoredRecord<BlocParam, ElemParam> {
public:
  enum Control : std::uint32_t {
    kControlColour = 'coul',
    kControlBase = 'basB',
    kControlHeight = 'haut',
    kControlLength = 'long',
    kControlWidth = 'larg',
    kControlAngle = 'angl',
    kControlLeft = 'gauc',
    kControlCentre = 'cent',
    kControlRight = 'droi',
    kControlStartL = 'debL',
    kControlStartNone = 'deb-',
    kControlStartT = 'debT',
    kControlEndL = 'finL',
    kControlEndNone = 'fin-',
    kControlEndT = 'finT',
    kControlVert = 'vert',
    kControlTran = 'tran',
    kControlActa = 'acta',
    kControlSecondAngle = 'angt',
  };

  // Side of the drawn line on which the wall lies.
  enum Alignment : std::int32_t { kLeft = 1, kCentre = 2, kRight = 3 };
  // Junction made at an end of a new wall.
  enum Junction : std::int32_t { kJunctionL = 1, kJunctionNone = 2, kJunctionT = 3 };

  static constexpr std::int16_t kTitle = 101;

  BlocParam();

  template <class Walker>
  void VisitStored(Walker& w);

  EULong fColour;
  std::int32_t fBlockKind;  // the take-back tool copies a picked block's kind here
  ELBDD fBase;
  EULBDD fHeight;
  EULBDD fLength;
  EULBDD fWidth;
  EAngle fAngle;  // of the centred-block tool
  std::int32_t fSpareLong;
  std::int16_t fSpareShort;
  std::int32_t fAlignment;
  std::int32_t fStartJunction;
  std::int32_t fEndJunction;
  std::uint8_t fVert;
  std::uint8_t fTran;  // becomes the transparent flag of each new block
  std::uint8_t fActa;
  EAngle fSecondAngle;

  // Memory only.
  TAngle fAngleLow;
  TAngle fAngleHigh;
  EShort fInsertionPoint;  // of the centred-block tool, stepped by its parameter-swap key
};

// Parameters of new openings (178 bytes stored). Sill, height and lintel keep lintel = sill + height.
class OuvParam : public StoredRecord<OuvParam, ElemParam> {
public:
  enum Control : std::uint32_t {
    kControlWidth = 'larg',
    kControlHeight = 'haut',
    kControlSill = 'aleg',
    kControlLintel = 'lint',
    kControlFixedSill = 'cala',
    kControlFixedHeight = 'calh',
    kControlFixedLintel = 'call',
    kControlStab = 'stab',
    kControlDupl = 'dupl',
    kControlPtrv = 'ptrv',
    kControlVert = 'vert',
  };

  // Which of sill, height and lintel follows from the other two.
  enum FixedDimension : std::int32_t { kFixedSill = 0, kFixedHeight = 1, kFixedLintel = 2 };

  static constexpr std::int16_t kTitle = 102;

  OuvParam();

  // Recomputes the dimension named by fFixedDimension from the other two, after one of them was edited.
  void UpdateFixedDimension();

  template <class Walker>
  void VisitStored(Walker& w);

  EULBDD fWidth;
  EULBDD fHeight;
  ELBDD fSill;  // above the wall's base
  ELBDD fLintel;  // above the wall's base
  EULBDD fSpareLength;
  std::int32_t fFixedDimension;
  std::uint8_t fSpare1;
  std::uint8_t fSpare2;
  std::uint8_t fSpare3;
  std::uint8_t fSpare4;
  std::uint8_t fStab;
  std::uint8_t fDupl;

  // Memory only.
  std::uint8_t fPtrv;
  std::uint8_t fVert;  // read by the four-point opening tool
};

// Parameters of door and window frames placed from the frame library (118 bytes stored).
class HuiParam : public StoredRecord<HuiParam, ElemParam> {
public:
  enum Control : std::uint32_t {
    kControlScale = 'dila',
    kControlLibrary = 'poph',
    kControlAngle = 'angl',
    kControlInsertionPoint = 'inpt',
    kControlXaut = 'xaut',
    kControlYaut = 'yaut',
    kControlZaut = 'zaut',
    kControlBcol = 'bcol',
  };

  static constexpr std::int16_t kTitle = 108;

  HuiParam();

  template <class Walker>
  void VisitStored(Walker& w);

  EReel fScale;
  EReel fAngle;  // a plain real
  EShort fInsertionPoint;
  EULong fLibrary;  // entry of the document's frame library list; stored right after the scale
  std::uint8_t fXaut;
  std::uint8_t fYaut;
  std::uint8_t fZaut;
  std::uint8_t fBcol;
};

// Parameters of placed 3-D library accessories (214 bytes stored).
class Acc3Param : public StoredRecord<Acc3Param, ElemParam> {
public:
  enum Control : std::uint32_t {
    kControlScaleX = 'dilx',
    kControlScaleY = 'dily',
    kControlScaleZ = 'dilz',
    kControlLibrary = 'popa',
    kControlStepX = 'pasx',
    kControlStepY = 'pasy',
    kControlAngle = 'angl',
    kControlInsertionPoint = 'inpt',
    kControlVert = 'vert',
  };

  static constexpr std::int16_t kTitle = 107;

  Acc3Param();

  template <class Walker>
  void VisitStored(Walker& w);

  EReel fScaleX;
  EReel fScaleY;
  EReel fScaleZ;
  ELBDD fStepX;  // repetition steps of the line placement
  ELBDD fStepY;
  EReel fAngle;  // a plain real
  EShort fInsertionPoint;
  EULong fLibrary;  // entry of the 3-D accessory library list; stored fourth, after the scales
  std::uint8_t fVert;
  std::uint8_t fSpare1;
  std::uint8_t fSpare2;
  std::uint8_t fSpare3;
};

// Parameters of placed 2-D symbols, drawings taken from a library document (114 bytes stored).
class Acc2Param : public StoredRecord<Acc2Param, ElemParam> {
public:
  enum Control : std::uint32_t {
    kControlAngle = 'angl',
    kControlLibrary = 'popd',
    kControlDrawing = 'popr',
    kControlLayerSet = 'lset',
  };

  static constexpr std::int16_t kTitle = 109;

  Acc2Param();

  template <class Walker>
  void VisitStored(Walker& w);

  EReel fScale;
  EReel fAngle;  // a plain real
  EULong fLibrary;  // entry of the 2-D symbol library list
  EShort fDrawing;  // named drawing of that library document

  // Memory only.
  DFlag fPickedDrawings;  // filled by the eyedropper
  EULong fPlacingValue;
  EULong fLayerSet;  // layer preset of the library document
};

// Parameters of new point elements (144 bytes stored).
class PntBParam : public StoredRecord<PntBParam, ElemParam> {
public:
  enum Control : std::uint32_t {
    kControlForce = 'forc',
    kControlPosition = 'posi',
    kControlProportion = 'prop',
    kControlCount = 'nomb',
  };

  static constexpr std::int16_t kTitle = 111;

  PntBParam();

  template <class Walker>
  void VisitStored(Walker& w);

  ELBDD fForce;
  EULong fColour;  // read back as stored
  ELBDD fPosition;  // strictly positive
  EReel fProportion;
  EULong fCount;
};

// Parameters of new meshes: the common part only (48 bytes stored).
class MltFaceParam : public ElemParam {
public:
  static constexpr std::int16_t kTitle = 112;

  MltFaceParam();
};

// Parameters of new segments (164 bytes stored).
class SegParam : public ElemParam {
public:
  enum Control : std::uint32_t {
    kControlLineType = 'txtr',
    kControlThickness = 'epai',
    kControlColour = 'coul',
    kControlStep = 'pas-',
    kControlCount = 'nomb',
    kControlLength = 'long',
    kControlTypeG = 'typg',
    kControlTypeC = 'typc',
    kControlTypeD = 'typd',
  };

  enum SegmentType : std::int32_t { kTypeG = 1, kTypeC = 2, kTypeD = 3 };

  static constexpr std::int16_t kTitle = 103;
  static constexpr double kCountMin = 0;
  static constexpr double kCountMax = 100;

  SegParam();

  // The count gets its limits back after reading, whatever the file held.
  std::int16_t Read(TKuvFile* file);
  std::int16_t Write(TKuvFile* file);
  void DoNeedDiskSpace(std::int32_t& total);

  template <class Walker>
  void VisitStored(Walker& w);

  EShort fLineType;
  EShort fThickness;
  EULong fColour;
  EULBDD fStep;
  EULong fCount;
  EULBDD fLength;
  EAngle fAngle;
  std::int32_t fSegmentType;  // changed by the segment tool's parameter-swap key
  std::int32_t fSpare;
};

// Parameters of new arcs and circles (144 bytes stored).
class CercleParam : public StoredRecord<CercleParam, ElemParam> {
public:
  enum Control : std::uint32_t {
    kControlLineType = 'txtr',
    kControlThickness = 'epai',
    kControlColour = 'coul',
    kControlStartAngle = 'angd',
    kControlEndAngle = 'angf',
    kControlRadius = 'rayo',
  };

  static constexpr std::int16_t kTitle = 104;

  CercleParam();

  template <class Walker>
  void VisitStored(Walker& w);

  EShort fLineType;
  EShort fThickness;
  EULong fColour;
  EReel fStartAngle;  // plain reals
  EReel fEndAngle;
  EULBDD fRadius;
};

// Parameters of new outlines: polygons, rectangles, ellipses, rooms (2224 bytes stored).
class ContourParam : public StoredRecord<ContourParam, ElemParam> {
public:
  enum Control : std::uint32_t {
    kControlLineType = 'txtr',
    kControlThickness = 'epai',
    kControlHatch = 'hach',
    kControlColour = 'coul',
    kControlClos = 'clos',
    kControlCont = 'cont',
    kControlCornerRadius = 'rayo',
    kControlHeight = 'haut',
    kControlSides = 'plgn',
    kControlName = 'text',
    kControlFillColour = 'cint',
    kControlUni = 'uni ',
  };

  static constexpr std::int16_t kTitle = 110;
  // The default name text, from the general message table.
  static constexpr std::int16_t kNameMessage = 305;

  ContourParam();

  template <class Walker>
  void VisitStored(Walker& w);

  EShort fLineType;
  EShort fThickness;
  EULong fHatchStyle;  // 1-based entry of the hatch-style list; read back as stored
  EULong fColour;
  std::uint8_t fClos;
  std::uint8_t fSpare;
  std::uint8_t fOutlineToolsByte;  // read by the two-segment, rectangle, ellipse and polygon tools
  std::uint8_t fCont;
  EULong fSpareLong;
  ELBDD fCornerRadius;  // of the rectangle tool
  ELBDD fHeight;
  EVStr fName;
  EULong fSides;  // of ellipses and polygons; stored before the name
  EULong fFillColour;

  // Memory only.
  std::uint8_t fUni;
};

// Parameters of new texts, and of the leaders of the outline tool (175 bytes stored).
class TexteParam : public StoredRecord<TexteParam, ElemParam> {
public:
  enum Control : std::uint32_t {
    kControlColour = 'coul',
    kControlStyle = 'styl',
    kControlHeight = 'hau1',
    kControlHau0 = 'hau0',
    kControlExtremity = 'ext0',
    kControlExtension = 'extv',
    kControlAttachment = 'atch',
    kControlFrame = 'enca',
    kControlOffset = 'deca',
  };

  static constexpr std::int16_t kTitle = 105;
  static constexpr std::uint32_t kDefaultStyle = 8;

  TexteParam();

  template <class Walker>
  void VisitStored(Walker& w);

  EULong fColour;
  EULong fStyle;  // 1-based entry of the text-style list
  ELBDD fHeight;  // character height
  std::uint8_t fHau0;
  EShort fExtremity;
  EShort fValue1;
  EShort fValue2;
  ELBDD fExtension;
  EShort fAttachment;
  EShort fFrame;
  ELBDD fOffset;
};

// Parameters of new dimensions (169 bytes stored).
class CotaParam : public StoredRecord<CotaParam, ElemParam> {
public:
  enum Control : std::uint32_t {
    kControlStyle = 'styl',
    kControlHist = 'hist',
  };

  static constexpr std::int16_t kTitle = 106;

  CotaParam();

  template <class Walker>
  void VisitStored(Walker& w);

  EULong fColour;
  EULong fStyle;  // 1-based entry of the dimension-style list
  EULBDD fLength1;
  EULBDD fLength2;
  EULBDD fLength3;
  EAngle fAngle;
  std::uint8_t fHist;
};

// Parameters of the junctions between walls and of the junction of segments (73 bytes stored).
// New junctions go to layer 2.
class RaccordParam : public StoredRecord<RaccordParam, ElemParam> {
public:
  enum Control : std::uint32_t {
    kControlCut = 'coup',
    kControlSrac = 'srac',
  };

  static constexpr std::int16_t kTitle = 113;
  static constexpr std::uint16_t kLayer = 2;

  RaccordParam();

  template <class Walker>
  void VisitStored(Walker& w);

  ELBDD fCut;
  std::uint8_t fSrac;
};

// Settings of the block-widening tool (48 bytes stored).
class ElargirBlocParam : public StoredRecord<ElargirBlocParam> {
public:
  enum Control : std::uint32_t {
    kControlWidening = 'elar',
    kControlAngle = 'eang',
  };

  ElargirBlocParam();

  template <class Walker>
  void VisitStored(Walker& w);

  ELBDD fWidening;
  EAngle fAngle;
};

// Settings of the move tools (108 bytes stored).
class DepParam : public StoredRecord<DepParam> {
public:
  enum Control : std::uint32_t {
    kControlMoveX = 'depx',
    kControlMoveY = 'depy',
    kControlMoveZ = 'depz',
  };

  DepParam();

  template <class Walker>
  void VisitStored(Walker& w);

  ELBDD fMoveX;
  ELBDD fMoveY;
  ELBDD fMoveZ;
  ELBDD fSpareLength;
  EULong fCount;
};

// Settings of the rotation tools (84 bytes stored).
class RotParam : public StoredRecord<RotParam> {
public:
  enum Control : std::uint32_t {
    kControlAngle = 'angl',
    kControlLowLevel = 'pbas',
    kControlHighLevel = 'phau',
    kControlCount = 'nomb',
  };

  RotParam();

  template <class Walker>
  void VisitStored(Walker& w);

  EAngle fAngle;
  ELBDD fLowLevel;
  ELBDD fHighLevel;
  EULong fCount;
};
