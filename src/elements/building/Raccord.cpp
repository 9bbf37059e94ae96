// Wall junctions: records, initialisers and the replays that reshape the joined blocks.
#include "elements/building/Raccord.h"

#include "database/BaseDD.h"
#include "database/ElementEdits.h"

#include <cstring>

// Reads the base record, then the two faces, in the order Write stores them. The faces are read
// even when the base record fails, and the two codes are combined bit by bit, so zero means both
// succeeded.
template <class Kind>
std::int16_t RaccordBase<Kind>::Read(TKuvFile* file)
{
  std::int16_t err = ElemBase::Read(file);
  return std::int16_t(err | ReadFaces(file));
}

template <class Kind>
std::int16_t RaccordBase<Kind>::Write(TKuvFile* file)
{
  std::int16_t err = ElemBase::Write(file);
  return std::int16_t(err | WriteFaces(file));
}

// The template's bodies are in this source file, so a new junction kind needs its own
// instantiation here.
template class RaccordBase<Raccord0>;
template class RaccordBase<RaccordT>;
template class RaccordBase<RaccordL>;

void Raccord0::GetName(char* name)
{
  std::strcpy(name, "Raccord0");
}

void RaccordT::GetName(char* name)
{
  std::strcpy(name, "RaccordT");
}

void RaccordL::GetName(char* name)
{
  std::strcpy(name, "RaccordL");
}

std::uint32_t Raccord0::IRaccord0(BaseDD* base, ElemParam* param, std::uint32_t father, std::uint32_t mother,
                                  std::int16_t face1, std::int16_t face2)
{
  std::uint32_t answer = IRelation(base, param, father, mother, face1, face2);
  // Set whatever IRelation answers; this flag tells a butt junction from a T once stored.
  FlagON(kReshapeOnly);
  return answer;
}

std::uint32_t RaccordT::IRaccordT(BaseDD* base, ElemParam* param, std::uint32_t father, std::uint32_t mother,
                                  std::int16_t face1, std::int16_t face2)
{
  return IRelation(base, param, father, mother, face1, face2);
}

std::uint32_t RaccordL::IRaccordL(BaseDD* base, ElemParam* param, std::uint32_t father, std::uint32_t mother,
                                  std::int16_t face1, std::int16_t face2)
{
  return IRelation(base, param, father, mother, face1, face2);
}

std::int16_t Raccord0::ExecuteHistos()
{
  ElemBase* father = fIDPere ? Element(fIDPere) : nullptr;
  ElemBase* mother = fIDMere ? Element(fIDMere) : nullptr;
  if (!father || !mother)
    return -1;
  if (!Is(kReshapeOnly))
    HideFace(mother, fFace2);
  father->Modified();
  return 0;
}

std::int16_t RaccordT::ExecuteHistos()
{
  ElemBase* father = fIDPere ? Element(fIDPere) : nullptr;
  ElemBase* mother = fIDMere ? Element(fIDMere) : nullptr;
  if (!father || !mother)
    return -1;
  ElementEdits* edits = ElementEditsRegistration::Get();
  // The father is reshaped before the mother's face is hidden, so a failed intersection returns -1
  // with no face hidden.
  if (!edits || edits->IntersectionBlocT(father, mother, fFace1, fFace2) == 0)
    return -1;
  if (!Is(kReshapeOnly))
    HideFace(mother, fFace2);
  father->Modified();
  return 0;
}

std::int16_t RaccordL::ExecuteHistos()
{
  ElemBase* father = fIDPere ? Element(fIDPere) : nullptr;
  ElemBase* mother = fIDMere ? Element(fIDMere) : nullptr;
  ElementEdits* edits = ElementEditsRegistration::Get();
  if (!father || !mother || !edits)
    return -1;
  // The intersection works on copies of both records. If it fails, the blocks and this junction's
  // faces stay as they were.
  ElemRecordCopy fatherCopy(father);
  ElemRecordCopy motherCopy(mother);
  std::int16_t face1 = fFace1;
  std::int16_t face2 = fFace2;
  if (edits->IntersectionBlocL(fatherCopy.Get(), motherCopy.Get(), &face1, &face2) == 0)
    return -1;
  fFace1 = face1;
  fFace2 = face2;
  fatherCopy.CopyBackTo(father);
  motherCopy.CopyBackTo(mother);
  // Each code packs a side face over the end face cut; the end's edges are the ones hidden.
  if (!Is(kReshapeOnly)) {
    // The low byte is the end face: a code of 0x0305 hides face 5.
    HideFace(father, fFace1 & 0xFF);
    HideFace(mother, fFace2 & 0xFF);
  }
  father->Modified();
  mother->Modified();
  return 0;
}

// The caller must go on with the returned pointer, since read may have been destroyed.
ElemRelation* RaccordSelonDrapeau(RaccordT* read)
{
  if (!read->Is(ElemRelation::kReshapeOnly))
    return read;
  // Saved first, because the butt junction is built in the very storage that read occupies.
  RaccordT saved(*read);
  void* place = read;
  read->~RaccordT();
  auto* butt = new (place) Raccord0;
  static_cast<ElemRelation&>(*butt) = static_cast<const ElemRelation&>(saved);
  return butt;
}

std::int16_t PoserRaccord(BaseDD* base, ElemRelation* junction, bool keep, std::uint8_t undo)
{
  std::int16_t answer = junction->ExecuteHistos();
  // GetType() gives the same code for butt and T junctions, so only the dynamic type separates
  // them.
  const bool butt = dynamic_cast<Raccord0*>(junction) != nullptr;
  if (answer != 0 || !keep || (!butt && junction->Is(ElemRelation::kReshapeOnly)))
    return answer;
  // Both numbers are taken before the junction is handed to the database, so the relinking below
  // does not need it any more.
  const std::uint32_t father = junction->GetIDPere();
  const std::uint32_t mother = junction->GetIDMere();
  if (std::int16_t err = base->AjouterElement(junction, undo, 0); err != 0)
    return err;
  for (std::uint32_t block : {father, mother})
    if (ElemBase* e = base->GetElem(block))
      e->MiseAJourFamille(1);
  return 0;
}
