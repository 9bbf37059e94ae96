// Element doubles that implement what the drawing operations read, and a small plan view on a
// recording port to draw them in.
#pragma once

#include "HalfSpaceClip.h"
#include "RecordingPort.h"
#include "PlanOnPort.h"
#include "database/ElemBase.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "drawing/BlocTrace.h"
#include "drawing/MultiFaceTrace.h"
#include "drawing/ContourTrace.h"
#include "drawing/PntBTrace.h"
#include "drawing/Segment3Trace.h"
#include "drawing/ProcAction.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// An eight-corner solid with a visibility mask (bits 0-3 bottom, 4-7 verticals, 8-11 top edges)
// and a working-plane cut given as it is.
struct BlocDouble : BlocTrace {
  std::array<XPoint3, 8> coins;
  std::uint32_t flag = 0;
  std::uint32_t masque = 0xFFF;
  std::vector<std::pair<XPoint3, XPoint3>> coupe;

  // The upright block over the rectangle (x0, y0)-(x1, y1), from z0 to z1.
  static BlocDouble Droit(double x0, double y0, double x1, double y1, double z0, double z1)
  {
    BlocDouble b;
    const XPoint3 bas[4] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}};
    for (int i = 0; i < 4; ++i) {
      b.coins[std::size_t(i)] = bas[i];
      b.coins[std::size_t(i + 4)] = XPoint3(bas[i].x, bas[i].y, z1);
    }
    return b;
  }
  std::uint32_t GetFlagElem() const override { return flag; }
  std::int16_t GetPt8(XPoint3* p, std::uint32_t n) const override
  {
    *p = coins[n];
    return 0;
  }
  std::uint32_t GetSegIndice(std::uint32_t* from, std::uint32_t* to) const override
  {
    std::uint32_t n = 0;
    for (std::uint32_t bit : {0u, 1u, 2u, 3u, 8u, 9u, 10u, 11u, 4u, 5u, 6u, 7u}) {
      if ((masque & (1u << bit)) == 0)
        continue;
      if (bit < 4) {
        from[n] = bit;
        to[n] = (bit + 1) % 4;
      } else if (bit < 8) {
        from[n] = bit - 4;
        to[n] = bit;
      } else {
        from[n] = bit - 4;
        to[n] = (bit - 7) % 4 + 4;
      }
      ++n;
    }
    return n;
  }
  std::int32_t GetSegGreen(TDessin*, XPoint3* from, XPoint3* to) const override
  {
    for (std::size_t i = 0; i < coupe.size(); ++i) {
      from[i] = coupe[i].first;
      to[i] = coupe[i].second;
    }
    return std::int32_t(coupe.size());
  }
};

// A stroke the port received: its colour, its width and dash, and its polylines.
struct Trait {
  std::uint32_t couleur = 0;
  std::vector<double> dash;
  std::vector<std::vector<double>> lignes;
};

// Application preferences with colours that tell the working plane, the selection and the box apart.
class PreferencesCouleurs {
public:
  static constexpr std::uint32_t kPlan = 0x00FF00;
  static constexpr std::uint32_t kSelection = 0xFF0000;
  static constexpr std::uint32_t kBoite = 0x0000FF;

  PreferencesCouleurs() : previous_(gPref)
  {
    EXPECT_EQ(prefs_.InitPreference(), 0);
    prefs_.fCouleurPlanTravail = EULong(kPlan);
    prefs_.fCouleurSelection = EULong(kSelection);
    prefs_.fCouleurBoite = EULong(kBoite);
    gPref = &prefs_;
  }
  ~PreferencesCouleurs() { gPref = previous_; }
  PreferencesCouleurs(const PreferencesCouleurs&) = delete;
  PreferencesCouleurs& operator=(const PreferencesCouleurs&) = delete;

private:
  PreferenceApp prefs_;
  PreferenceApp* previous_;
};

// A 200 x 100 pixel plan view at 1 : 1 centred on (0, 0) (x in [-100, 100], y in [-50, 50]) on a
// recording port, with or without the exact half-space clipper.
class VueTest : public ::testing::Test {
protected:
  void SetUp() override { TDessinDevice::InitDessinSystem(); }
  void TearDown() override
  {
    d_.reset();
    TDessinDevice::ReleaseDessinSystem();
  }

  void Make(bool avecClip = true, std::uint32_t vue = 0)
  {
    if (avecClip)
      registration_.emplace();
    d_ = std::make_unique<TDessin>();
    ASSERT_NO_FATAL_FAILURE(OpenDrawingOnPort(*d_, port_, 200, 100, 1, vue));
    port_.Clear();
  }
  HalfSpaceClip& Clip() { return *registration_->last; }
  std::vector<double> Device(XPoint3 const& P)
  {
    const XPoint2 p = d_->Projette(P);
    double x = 0, y = 0;
    d_->UserToDeviceCoord(p.x, p.y, &x, &y);
    return {x, y};
  }
  // The strokes so far, each with the colour and dash in force when it was stroked.
  std::vector<Trait> Traits() const
  {
    std::vector<Trait> traits;
    std::uint32_t couleur = 0;
    std::vector<double> dash;
    std::size_t n = 0;
    for (const PortCall& c : port_.calls) {
      if (c.name == "SetStrokeColor")
        couleur = std::uint32_t(c.values[0]);
      if (c.name == "SetLineDash")
        dash.assign(c.values.begin() + 1, c.values.end());
      if (c.name == "StrokePath")
        traits.push_back({couleur, dash, port_.strokes[n++]});
    }
    return traits;
  }
  int Nombre(const char* name) const { return int(port_.Named(name).size()); }

  PreferencesCouleurs couleurs_;
  std::optional<HalfSpaceClipRegistration> registration_;
  RecordingPort port_;
  std::unique_ptr<TDessin> d_;
};
