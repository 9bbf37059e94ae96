// Wall junctions: butt, T and L joins of two wall blocks.
#pragma once

#include "elements/building/ElemRelation.h"

// Behaviour shared by the three junction kinds: their record (the base record and two faces),
// their history place and their replay.
template <class Kind>
class RaccordBase : public ElemRelation {
public:
  static constexpr std::int32_t kDiskSize = 82;

  RaccordBase() { taille = tailleMax = sizeof(Kind); }

  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override { total += kDiskSize; }
  Historique* GetHistoriquePos() override
  {
    return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(this) + sizeof(Kind));
  }
  std::int16_t ExecuteHisto(Historique*) override { return 0; }
};

// A butt junction: hides the mother's face and reshapes nothing. Stored under the T junction's code,
// always with kReshapeOnly, which is how a reader tells it from a T junction.
class Raccord0 : public RaccordBase<Raccord0> {
public:
  std::uint32_t GetType() const override { return elemtype::kRaccordT; }
  void GetName(char* name) override;
  std::int16_t ExecuteHistos() override;
  std::int16_t ClnAutorisationMere() override { return 1; }

  std::uint32_t IRaccord0(BaseDD* base, ElemParam* param, std::uint32_t father, std::uint32_t mother,
                          std::int16_t face1, std::int16_t face2);
};

// A T junction: the father's face is carried onto the plane of the mother's face.
class RaccordT : public RaccordBase<RaccordT> {
public:
  std::uint32_t GetType() const override { return elemtype::kRaccordT; }
  void GetName(char* name) override;
  std::int16_t ExecuteHistos() override;
  std::int16_t ClnAutorisationMere() override { return 1; }

  std::uint32_t IRaccordT(BaseDD* base, ElemParam* param, std::uint32_t father, std::uint32_t mother,
                          std::int16_t face1, std::int16_t face2);
};

// An L junction: both blocks are reshaped to meet at a corner.
class RaccordL : public RaccordBase<RaccordL> {
public:
  std::uint32_t GetType() const override { return elemtype::kRaccordL; }
  void GetName(char* name) override;
  std::int16_t ExecuteHistos() override;

  std::uint32_t IRaccordL(BaseDD* base, ElemParam* param, std::uint32_t father, std::uint32_t mother,
                          std::int16_t face1, std::int16_t face2);
};

// A code-16 record is read as a T junction; once its flag word is known, this answers it, or, when it
// carries kReshapeOnly, the butt junction rebuilt in its place with every field it read.
ElemRelation* RaccordSelonDrapeau(RaccordT* read);

// Applies a junction a tool has built in a reserved record; when keep is set it is added and both
// blocks' children are relinked. A T or L junction with kReshapeOnly is applied once and never added,
// so no stored T junction carries the butt junction's mark. Answers the replay's or the database's code.
std::int16_t PoserRaccord(BaseDD* base, ElemRelation* junction, bool keep, std::uint8_t undo);
