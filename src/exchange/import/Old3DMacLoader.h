// The reader of the older three-dimensional model format.
#pragma once

#include "exchange/import/KnowLoader.h"

#include <cstdint>

// One 42-byte record of the three-dimensional format: 21 big-endian 16-bit values, held in the
// machine's order once read.
struct Elem3D58 {
  static constexpr std::int32_t kSize = 42;
  static constexpr int kValues = 21;
  static constexpr int kFollowed = 16;  // not 0 when an opening record follows
  static constexpr int kLayerCode = 18;
  static constexpr int kColor = 19;

  std::int16_t values[kValues] = {};

  // −1 without file; the file's code when the read fails (−39 at the end of the file).
  std::int16_t Read(TKuvFile* file);
};

// Reads wall blocks, each followed by its chain of openings, into canonical records of types 1 and 2.
class Old3DMacLoader : public KnowLoader {
public:
  static constexpr std::int32_t kHeaderSize = 4;
  static constexpr std::uint32_t kLayers = 9;

  Old3DMacLoader() = default;

  std::int16_t IOld3DMacLoader(TKuvFile* file);

  std::int16_t ReadInfo() override;
  std::int16_t QuickCheck() override;
  std::int16_t LoadCanonic(ProgressProc progress) override;
  std::int16_t LoadAnnexeResource(LCalque* layers) override;
  TCanonique* GetFirst(std::uint32_t& from) override;

  // Layer 1 to 8 of the one clear bit among bits 4 to 11 of a layer code, 9 for any other code.
  static std::uint32_t LayerOfCode(std::int16_t code);

  std::int16_t GetVersion() const { return fVersion; }

protected:
  bool IsWalkedType(ObjTyp type) const override { return type == kCanBloc || type == kCanOuverture; }

private:
  std::int16_t ReadElement(ObjTyp type, Elem3D58& element);

  std::int16_t fVersion = -1;
  std::int16_t fNbBlocks = -1;
};
