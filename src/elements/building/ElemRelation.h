// Relations: elements that stand for a link between their father and their mother.
#pragma once

#include "database/Element3D.h"

#include <cstdint>

// A relation draws nothing and has no box; it joins its father and its mother at two faces. Its
// Element3D box and colour are neither used nor stored.
class ElemRelation : public Element3D {
public:
  // Flag of a junction that reshapes its blocks but hides no face; on every butt junction.
  static constexpr std::uint32_t kReshapeOnly = 0x80000000;

  ElemRelation() { taille = tailleMax = sizeof(ElemRelation); }

  std::int16_t GetFace1() const { return fFace1; }
  std::int16_t GetFace2() const { return fFace2; }

  std::int16_t Edit(TKuvDoc*) override { return 0; }
  std::int16_t Read(TKuvFile* file) override { return ElemBase::Read(file); }
  std::int16_t Write(TKuvFile* file) override { return ElemBase::Write(file); }
  void DoNeedDiskSpace(std::int32_t& total) override { total += ElemBase::kDiskSize; }
  std::uint32_t GetCouleur(std::uint8_t) const override { return 0; }
  std::uint32_t GetTexture() const override { return 0; }
  std::uint32_t GetBrosse() const override { return 0; }
  std::int32_t DoExplosion(ProcAction&) const override { return 0; }
  void Trace(TDessin*) override {}
  void TraceEncombrement(TDessin*) override {}
  std::int16_t CalculEncombrement() const override { return 0; }
  // Never gives a box, so none is pending: the searches then count the relation among the elements
  // without one rather than among those whose box may come at a later reading.
  std::int16_t GetEncombrement(XPoint3*, XPoint3*) const override;
  std::int16_t ModifierElem(TMatrice4*, std::uint8_t) override { return 1; }
  double DistPtElem(XPoint3*) override { return 2147483647.0; }
  // A relation lives on its own layer, never its father's.
  std::uint16_t GetCalque() const override { return fCalque; }
  // Shows the joined faces again, kills the relation and the face meshes no other junction uses.
  void Tuer(std::uint32_t stamp) override;

  // The bits of a block's visibility word that face `face` covers; none outside 0 to 5.
  static std::uint32_t FaceBits(std::int32_t face);

protected:
  // Father, mother and faces stored; neither displayable nor selectable by itself.
  std::uint32_t IRelation(BaseDD* base, ElemParam* param, std::uint32_t father, std::uint32_t mother,
                          std::int16_t face1, std::int16_t face2);
  // Hides face on the block (clears its bits in the visibility word).
  static void HideFace(ElemBase* block, std::int32_t face);
  static void ShowFace(ElemBase* block, std::int32_t face);
  std::int16_t ReadFaces(TKuvFile* file);
  std::int16_t WriteFaces(TKuvFile* file);

  std::int16_t fFace1 = 0;
  std::int16_t fFace2 = 0;

private:
  void TuerMultiface(std::uint32_t stamp);
  // Kills the last face mesh of block covering face, unless another junction still uses that face.
  void KillFaceMesh(ElemBase* block, std::int16_t face, std::uint32_t stamp);
};
