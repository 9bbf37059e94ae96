// Defaults, limits and stored orders of the element tools' settings records.
#include "database/ElemParams.h"

#include "database/ParamFields.h"
#include "foundation/Fontes.h"
#include "foundation/Messages.h"

namespace {

// Angle fields built here hold radians: 45 degrees becomes about 0.785.
EAngle Degrees(double degrees)
{
  return EAngle(degrees / 180 * kPi);
}

// A field holding value whose limits are then narrowed; setting limits never clamps the value.
template <class Field, class Value>
Field Limited(Value value, double min, double max)
{
  // The value goes in before the limits are narrowed, so a default has to be chosen inside its
  // range by hand, as 4 is for 2 to 100.
  Field field(value);
  field.SetLimits(min, max);
  return field;
}

// Takes a colour table number and holds the colour looked up for it, not the number.
EULong Colour(std::int16_t number)
{
  return EULong(ColorFromClut(number));
}

// Block and opening dimensions and segment lengths have a positive floor, in database units.
constexpr double kOneUnit = 1;
constexpr double kLengthMax = 2e20;

}  // namespace

// ---------------------------------------------------------------------------------------------
// BlocParam

BlocParam::BlocParam()
    : fColour(Colour(0)),
      fBlockKind(0),
      fBase(0),
      fHeight(Limited<EULBDD>(250000, kOneUnit, kLengthMax)),
      fLength(Limited<EULBDD>(100000, kOneUnit, kLengthMax)),
      fWidth(Limited<EULBDD>(40000, kOneUnit, kLengthMax)),
      fAngle(Degrees(45)),
      fSpareLong(0),
      fSpareShort(0),
      fAlignment(kCentre),
      fStartJunction(kJunctionNone),
      fEndJunction(kJunctionNone),
      fVert(0),
      fTran(0),
      fActa(0),
      fSecondAngle(Degrees(0)),
      fAngleLow(-kPi, -kPi),
      fAngleHigh(179.99 / 180 * kPi, -kPi),
      fInsertionPoint(20)
{
  fTitle = kTitle;
}

// One walk serves reading, writing and sizing, so the order of these calls is the stored format
// and the base class's fields come first. The spare fields are walked to keep their place.
// fAngleLow, fAngleHigh and fInsertionPoint are left out: they are not stored here, and a read
// leaves them as they were.
template <class Walker>
void BlocParam::VisitStored(Walker& w)
{
  ElemParam::VisitStored(w);
  w.Colour(fColour);
  w.Field(fBlockKind);
  w.Field(fBase);
  w.Field(fHeight);
  w.Field(fLength);
  w.Field(fWidth);
  w.Field(fAngle);
  w.Field(fSpareLong);
  w.Field(fSpareShort);
  w.Field(fAlignment);
  w.Field(fStartJunction);
  w.Field(fEndJunction);
  w.Field(fVert);
  w.Field(fTran);
  w.Field(fActa);
  w.Field(fSecondAngle);
}

// Generates the reading, writing and sizing members here, where the body of VisitStored can be
// seen. The second argument names the base whose fields the walk begins with.
template class StoredRecord<BlocParam, ElemParam>;

// ---------------------------------------------------------------------------------------------
// OuvParam

OuvParam::OuvParam()
    : fWidth(Limited<EULBDD>(140000, kOneUnit, kLengthMax)),
      fHeight(Limited<EULBDD>(120000, kOneUnit, kLengthMax)),
      fSill(80000),
      fLintel(200000),
      fSpareLength(200000),
      fFixedDimension(kFixedLintel),
      fSpare1(0),
      fSpare2(0),
      fSpare3(0),
      fSpare4(1),
      fStab(0),
      fDupl(0),
      fPtrv(0),
      fVert(0)
{
  fTitle = kTitle;
}

// Keeps sill + height = lintel by recomputing the dimension that fFixedDimension names from the
// other two. The defaults agree: 80000 + 120000 = 200000. Raising the sill to 90000 with
// kFixedLintel moves the lintel to 210000; with kFixedHeight the lintel stays at 200000 and the
// height becomes 110000. Call it after changing one of the other two dimensions, since an edit to
// the named one is overwritten.
void OuvParam::UpdateFixedDimension()
{
  // All three are read before any is set, so the result rests on the values as they were on entry.
  double sill = fSill.Get();
  double height = fHeight.Get();
  double lintel = fLintel.Get();
  switch (fFixedDimension) {
    case kFixedSill:
      fSill.Set(lintel - height);
      break;
    case kFixedHeight:
      // A lintel at or below the sill gives a height of 0 or less, outside the limits of 1 to 2e20
      // set in the constructor. The sum then depends on what Set makes of it.
      fHeight.Set(lintel - sill);
      break;
    case kFixedLintel:
      fLintel.Set(sill + height);
      break;
    // Any other value leaves the three dimensions as they are, even if they do not add up.
    default:
      break;
  }
}

// Sill, height and lintel are stored separately, along with the choice of which one is derived;
// the walk itself does not recompute any. fPtrv and fVert are not stored and keep their values
// through a read.
template <class Walker>
void OuvParam::VisitStored(Walker& w)
{
  ElemParam::VisitStored(w);
  w.Field(fWidth);
  w.Field(fHeight);
  w.Field(fSill);
  w.Field(fLintel);
  w.Field(fSpareLength);
  w.Field(fFixedDimension);
  w.Field(fSpare1);
  w.Field(fSpare2);
  w.Field(fSpare3);
  w.Field(fSpare4);
  w.Field(fStab);
  w.Field(fDupl);
}

template class StoredRecord<OuvParam, ElemParam>;

// ---------------------------------------------------------------------------------------------
// HuiParam

HuiParam::HuiParam()
    : fScale(1.0), fAngle(0.0), fInsertionPoint(8), fLibrary(0), fXaut(1), fYaut(1), fZaut(1), fBcol(0)
{
  fTitle = kTitle;
}

// The stored order differs from the constructor's: the library comes between the scale and the
// angle. Sorting these lines to match the constructor would misread existing records.
template <class Walker>
void HuiParam::VisitStored(Walker& w)
{
  ElemParam::VisitStored(w);
  w.Field(fScale);
  w.Field(fLibrary);
  w.Field(fAngle);
  w.Field(fInsertionPoint);
  w.Field(fXaut);
  w.Field(fYaut);
  w.Field(fZaut);
  w.Field(fBcol);
}

template class StoredRecord<HuiParam, ElemParam>;

// ---------------------------------------------------------------------------------------------
// Acc3Param

Acc3Param::Acc3Param()
    : fScaleX(1.0),
      fScaleY(1.0),
      fScaleZ(1.0),
      fStepX(100000),
      fStepY(100000),
      fAngle(0.0),
      fInsertionPoint(0),
      fLibrary(0),
      fVert(0),
      fSpare1(0),
      fSpare2(0),
      fSpare3(0)
{
  fTitle = kTitle;
}

// The library follows the three scales and precedes the steps, again unlike the constructor's
// order. The three spares at the end are stored too, so they cannot be dropped without changing
// the record's length.
template <class Walker>
void Acc3Param::VisitStored(Walker& w)
{
  ElemParam::VisitStored(w);
  w.Field(fScaleX);
  w.Field(fScaleY);
  w.Field(fScaleZ);
  w.Field(fLibrary);
  w.Field(fStepX);
  w.Field(fStepY);
  w.Field(fAngle);
  w.Field(fInsertionPoint);
  w.Field(fVert);
  w.Field(fSpare1);
  w.Field(fSpare2);
  w.Field(fSpare3);
}

template class StoredRecord<Acc3Param, ElemParam>;

// ---------------------------------------------------------------------------------------------
// Acc2Param

Acc2Param::Acc2Param() : fScale(1.0), fAngle(0.0), fLibrary(1), fDrawing(1), fPlacingValue(0), fLayerSet(0)
{
  fPickedDrawings.SetOFF(1);
  fTitle = kTitle;
}

// fPlacingValue, fLayerSet and fPickedDrawings are not walked, so they last only as long as the
// record in memory and a read does not reset them.
template <class Walker>
void Acc2Param::VisitStored(Walker& w)
{
  ElemParam::VisitStored(w);
  w.Field(fScale);
  w.Field(fAngle);
  w.Field(fLibrary);
  w.Field(fDrawing);
}

template class StoredRecord<Acc2Param, ElemParam>;

// ---------------------------------------------------------------------------------------------
// PntBParam

PntBParam::PntBParam()
    : fForce(20000),
      fColour(Colour(0)),
      fPosition(100000),
      fProportion(50.0),
      fCount(Limited<EULong>(4u, 2, 100))
{
  // These limits come from the field's own EpsilonAbs and MaxAbs, so the field must already exist;
  // that is why they are set here and not through Limited in the initialiser list.
  fPosition.SetLimits(fPosition.EpsilonAbs(), fPosition.MaxAbs());
  fTitle = kTitle;
}

template <class Walker>
void PntBParam::VisitStored(Walker& w)
{
  ElemParam::VisitStored(w);
  w.Field(fForce);
  // The colour goes through Field here, where BlocParam and SegParam use Colour. The two calls
  // need not store the same bytes, so exchanging them could change the layout.
  w.Field(fColour);
  w.Field(fPosition);
  w.Field(fProportion);
  w.Field(fCount);
}

template class StoredRecord<PntBParam, ElemParam>;

// ---------------------------------------------------------------------------------------------
// MltFaceParam

MltFaceParam::MltFaceParam()
{
  fTitle = kTitle;
}

// ---------------------------------------------------------------------------------------------
// SegParam

SegParam::SegParam()
    : fLineType(0),
      fThickness(0),
      fColour(Colour(0)),
      fStep(Limited<EULBDD>(10000, 10, kLengthMax)),
      fCount(Limited<EULong>(1u, kCountMin, kCountMax)),
      fLength(Limited<EULBDD>(100000, 10, kLengthMax)),
      fAngle(Degrees(45)),
      fSegmentType(kTypeD),
      fSpare(1)
{
  fTitle = kTitle;
}

// Field order is the stored order, as in the other records. Since Read, Write and DoNeedDiskSpace
// below all pass through this walk, a new field needs adding only here, but doing so changes the
// layout.
template <class Walker>
void SegParam::VisitStored(Walker& w)
{
  ElemParam::VisitStored(w);
  w.Field(fLineType);
  w.Field(fThickness);
  w.Colour(fColour);
  w.Field(fStep);
  w.Field(fCount);
  w.Field(fLength);
  w.Field(fAngle);
  w.Field(fSegmentType);
  w.Field(fSpare);
}

// Written out by hand, unlike the records that rely on StoredRecord, because the limits of fCount
// have to be set again once the record has been read. When the read fails they are left alone and
// the code is passed on.
std::int16_t SegParam::Read(TKuvFile* file)
{
  std::int16_t code = ReadStored(*this, file);
  if (!code)
    fCount.SetLimits(kCountMin, kCountMax);
  return code;
}

// Pairs with Read: both go through VisitStored, so what one writes the other takes back in the
// same order.
std::int16_t SegParam::Write(TKuvFile* file)
{
  return WriteStored(*this, file);
}

// Adds this record's size to total and does not reset it, so one total can be carried through
// several records.
void SegParam::DoNeedDiskSpace(std::int32_t& total)
{
  SizeStored(*this, total);
}

// ---------------------------------------------------------------------------------------------
// CercleParam

CercleParam::CercleParam()
    : fLineType(0), fThickness(0), fColour(Colour(0)), fStartAngle(-90.0), fEndAngle(90.0), fRadius(100000)
{
  fTitle = kTitle;
}

// Begins with the line type, thickness and colour in the same order as SegParam, but the rest
// differs, so the two records are not interchangeable.
template <class Walker>
void CercleParam::VisitStored(Walker& w)
{
  ElemParam::VisitStored(w);
  w.Field(fLineType);
  w.Field(fThickness);
  w.Colour(fColour);
  // The defaults of these two angles, -90.0 and 90.0, are given directly and not through Degrees,
  // unlike SegParam's angle. Check the unit before passing a value from one record to the other.
  w.Field(fStartAngle);
  w.Field(fEndAngle);
  w.Field(fRadius);
}

template class StoredRecord<CercleParam, ElemParam>;

// ---------------------------------------------------------------------------------------------
// ContourParam

ContourParam::ContourParam()
    : fLineType(0),
      fThickness(0),
      fHatchStyle(1),
      fColour(Colour(0)),
      fClos(1),
      fSpare(1),
      fOutlineToolsByte(1),
      fCont(1),
      fSpareLong(0),
      fCornerRadius(40000),
      fHeight(250000),
      fName(GetKuvMessage(kNameMessage)),
      fSides(6),
      fFillColour(Colour(0)),
      fUni(0)
{
  fTitle = kTitle;
}

// The number of sides is stored before the name, though the constructor sets them the other way
// round. fUni is not stored, so a read leaves it unchanged. The name starts as a program message,
// and the stored one replaces it on reading.
template <class Walker>
void ContourParam::VisitStored(Walker& w)
{
  ElemParam::VisitStored(w);
  w.Field(fLineType);
  w.Field(fThickness);
  w.Field(fHatchStyle);
  w.Colour(fColour);
  w.Field(fClos);
  w.Field(fSpare);
  w.Field(fOutlineToolsByte);
  w.Field(fCont);
  w.Field(fSpareLong);
  w.Field(fCornerRadius);
  w.Field(fHeight);
  w.Field(fSides);
  w.Field(fName);
  // The second colour closes the record, apart from the first; both go through Colour.
  w.Colour(fFillColour);
}

template class StoredRecord<ContourParam, ElemParam>;

// ---------------------------------------------------------------------------------------------
// TexteParam

// New texts take the largest of a new document's eight styles, "Times 20"" (50.8 cm): the first,
// one inch high, is half a pixel at the scale a plan opens at, so a text placed with the defaults
// showed as a dot.
TexteParam::TexteParam()
    : fColour(Colour(0)),
      fStyle(kDefaultStyle),
      fHeight(20000),
      fHau0(0),
      fExtremity(1),
      fValue1(0),
      fValue2(0),
      fExtension(40000),
      fAttachment(0),
      fFrame(1),
      fOffset(0)
{
  fTitle = kTitle;
}

// Every field the constructor sets is stored, in the same order. The style is kept as a number
// beside its own height field, and neither is derived from the other here.
template <class Walker>
void TexteParam::VisitStored(Walker& w)
{
  ElemParam::VisitStored(w);
  w.Colour(fColour);
  w.Field(fStyle);
  w.Field(fHeight);
  w.Field(fHau0);
  w.Field(fExtremity);
  w.Field(fValue1);
  w.Field(fValue2);
  w.Field(fExtension);
  w.Field(fAttachment);
  w.Field(fFrame);
  w.Field(fOffset);
}

template class StoredRecord<TexteParam, ElemParam>;

// ---------------------------------------------------------------------------------------------
// CotaParam

CotaParam::CotaParam()
    : fColour(Colour(0)), fStyle(1), fLength1(0), fLength2(0), fLength3(0), fAngle(Degrees(0)), fHist(1)
{
  fTitle = kTitle;
}

// All seven fields are stored, in constructor order. The three lengths differ only by their
// position, so swapping two of these calls would exchange their values in existing records without
// any read error.
template <class Walker>
void CotaParam::VisitStored(Walker& w)
{
  ElemParam::VisitStored(w);
  w.Colour(fColour);
  w.Field(fStyle);
  w.Field(fLength1);
  w.Field(fLength2);
  w.Field(fLength3);
  w.Field(fAngle);
  w.Field(fHist);
}

template class StoredRecord<CotaParam, ElemParam>;

// ---------------------------------------------------------------------------------------------
// RaccordParam

RaccordParam::RaccordParam() : fCut(10000), fSrac(1)
{
  // Assigned in the body, after the base constructor has run, so this layer replaces whatever
  // default that one chose.
  fLayer = EUShort(kLayer);
  fTitle = kTitle;
}

// The layer set in the constructor is not walked here; this record adds just two fields of its own
// after the base's.
template <class Walker>
void RaccordParam::VisitStored(Walker& w)
{
  ElemParam::VisitStored(w);
  w.Field(fCut);
  w.Field(fSrac);
}

template class StoredRecord<RaccordParam, ElemParam>;

// ---------------------------------------------------------------------------------------------
// ElargirBlocParam

ElargirBlocParam::ElargirBlocParam() : fWidening(10000), fAngle(Degrees(15)) {}

// No base walk comes first, in step with the single argument of the instantiation below. Adding
// one would put extra bytes ahead of the widening and shift the whole record.
template <class Walker>
void ElargirBlocParam::VisitStored(Walker& w)
{
  w.Field(fWidening);
  w.Field(fAngle);
}

template class StoredRecord<ElargirBlocParam>;

// ---------------------------------------------------------------------------------------------
// DepParam

DepParam::DepParam()
    : fMoveX(100000), fMoveY(100000), fMoveZ(0), fSpareLength(0), fCount(Limited<EULong>(2u, 1, 100))
{
}

// Like ElargirBlocParam, this record starts directly with its own fields. fSpareLength has to stay
// between the moves and the count, or the count would be read from the wrong place.
template <class Walker>
void DepParam::VisitStored(Walker& w)
{
  w.Field(fMoveX);
  w.Field(fMoveY);
  w.Field(fMoveZ);
  w.Field(fSpareLength);
  w.Field(fCount);
}

template class StoredRecord<DepParam>;

// ---------------------------------------------------------------------------------------------
// RotParam

RotParam::RotParam() : fAngle(Degrees(15)), fLowLevel(0), fHighLevel(0), fCount(Limited<EULong>(2u, 1, 100)) {}

// The angle is stored as the field holds it, in radians: the default of 15 degrees is about 0.262.
// The two levels both start at 0, and the count starts at 2 within limits of 1 to 100, the same as
// in DepParam.
template <class Walker>
void RotParam::VisitStored(Walker& w)
{
  w.Field(fAngle);
  w.Field(fLowLevel);
  w.Field(fHighLevel);
  w.Field(fCount);
}

template class StoredRecord<RotParam>;
