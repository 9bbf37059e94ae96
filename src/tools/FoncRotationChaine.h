// The chain rotation tool: copies of a wall block turned step by step about a pivot.
#pragma once

#include "tools/FonctionT.h"

class XPlan;

// Click 1 gives the pivot, click 2 picks a wall block; the rotation settings give how many blocks
// the chain counts, the angle between two and their rise and height steps. Each new block is built
// by a history deriving it from the previous one (11014); 11018 also joins each to the next with an
// L junction when the pivot lies beside the block. One undo removes the whole chain.
class FoncRotationChaine : public FonctionT {
public:
  explicit FoncRotationChaine(std::uint32_t command);
  void Reticule(XPoint3& p) override { Fonction::Reticule(p); }
  std::int16_t Do() override;
};

// Whether p lies strictly behind both planes (a point on either plane does not).
bool PtIsEntre2Plan(XPoint3& p, XPlan& a, XPlan& b);
