// Relations: initialisation, face visibility of the joined blocks, and killing.
#include "elements/building/ElemRelation.h"

#include "database/BaseDD.h"
#include "database/ElementEdits.h"
#include "foundation/TKuvFile.h"

// For a side face, sets its own bit in the first and third nibbles and two bits in the second,
// wrapping from 3 to 0. Face 0 gives 0x131 and face 3 gives 0x898, so neighbouring sides share one
// bit of the second nibble.
std::uint32_t ElemRelation::FaceBits(std::int32_t face)
{
  if (face >= 0 && face <= 3)
    return (1u << face) | (256u << face) | (16u << face) | (16u << ((face + 1) % 4));
  if (face == 4)
    return 0xF;
  if (face == 5)
    return 0xF00;
  return 0;
}

void ElemRelation::HideFace(ElemBase* block, std::int32_t face)
{
  ElementEdits* edits = ElementEditsRegistration::Get();
  if (edits && block && FaceBits(face) != 0)
    edits->SetVisibilite(block, edits->GetVisibilite(block) & ~FaceBits(face));
}

// Because neighbouring sides share a bit, showing one face also brings back a bit that hiding its
// neighbour cleared.
void ElemRelation::ShowFace(ElemBase* block, std::int32_t face)
{
  ElementEdits* edits = ElementEditsRegistration::Get();
  if (edits && block && FaceBits(face) != 0)
    edits->SetVisibilite(block, edits->GetVisibilite(block) | FaceBits(face));
}

std::uint32_t ElemRelation::IRelation(BaseDD* base, ElemParam* param, std::uint32_t father, std::uint32_t mother,
                                      std::int16_t face1, std::int16_t face2)
{
  std::uint32_t answer = IElemBase(base, param);
  fIDPere = father;
  fIDMere = mother;
  fFace1 = face1;
  fFace2 = face2;
  FlagOFF(elemflag::kOrdinary | elemflag::kDisplayableInClip);
  return answer;
}

std::int16_t ElemRelation::GetEncombrement(XPoint3*, XPoint3*) const
{
  // The override is const, hence the cast to clear the stale mark; the two output points are left
  // untouched.
  const_cast<ElemRelation*>(this)->FlagOFF(elemflag::kBoxStale);
  return 0;
}

std::int16_t ElemRelation::ReadFaces(TKuvFile* file)
{
  std::int16_t err = file->Read(&fFace1);
  err |= file->Read(&fFace2);
  return err;
}

std::int16_t ElemRelation::WriteFaces(TKuvFile* file)
{
  std::int16_t err = file->Write(&fFace1);
  err |= file->Write(&fFace2);
  return err;
}

void ElemRelation::Tuer(std::uint32_t stamp)
{
  for (std::uint32_t parent : {fIDPere, fIDMere}) {
    // A parent number of zero, or a parent that is not a block, is skipped.
    ElemBase* block = parent ? Element(parent) : nullptr;
    if (block && block->GetType() == elemtype::kBloc) {
      // An L junction's codes pack a side face over the end face whose edges it hid.
      ShowFace(block, fFace1 & 0xFF);
      ShowFace(block, fFace2 & 0xFF);
    }
  }
  ElemBase::Tuer(stamp);
  TuerMultiface(stamp);
}

void ElemRelation::TuerMultiface(std::uint32_t stamp)
{
  if (ElemBase* father = fIDPere ? Element(fIDPere) : nullptr)
    KillFaceMesh(father, fFace1, stamp);
  if (ElemBase* mother = fIDMere ? Element(fIDMere) : nullptr)
    KillFaceMesh(mother, fFace2, stamp);
}

// Looks at the children first and kills afterwards, since a junction that still needs the mesh may
// come later in the chain than the mesh itself.
void ElemRelation::KillFaceMesh(ElemBase* block, std::int16_t face, std::uint32_t stamp)
{
  ElementEdits* edits = ElementEditsRegistration::Get();
  if (!edits)
    return;
  const std::uint32_t blockId = block->GetID();
  ElemBase* mesh = nullptr;
  bool usedElsewhere = false;
  // Bounds the walk, so that a chain of children looping back on itself still ends.
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = block->GetFirstEnfant(); c && steps > 0; c = block->GetNextEnfant(c), --steps) {
    const std::uint32_t type = c->GetType();
    if (type == elemtype::kMultiFace && edits->GetTypeMF(c) == face)
      mesh = c;
    // This junction is left out of the search, otherwise its own use of the face would keep the
    // mesh alive.
    if ((type == elemtype::kRaccordL || type == elemtype::kRaccordT) && c != this) {
      auto* other = static_cast<ElemRelation*>(c);
      if ((other->GetIDPere() == blockId && other->GetFace1() == face) ||
          (other->GetIDMere() == blockId && other->GetFace2() == face))
        usedElsewhere = true;
    }
  }
  if (mesh && !usedElsewhere)
    mesh->TuerFamille(stamp);
}
