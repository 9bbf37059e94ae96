// Test stand-ins for the shell's document services and the widget kit's record dialogs, recording what
// they were asked.
#pragma once

#include "database/DocumentServices.h"
#include "database/ElemD.h"
#include "database/Photo.h"
#include "database/RecordDialogs.h"
#include "foundation/XPoint.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Registered for its lifetime. Documents and drawings are opaque addresses handed out by the test.
class RecordingServices final : public DocumentServices {
public:
  struct PlaneSet {
    XPoint3 origin;
    XVecteur3 normal;
  };
  struct ScaleSet {
    XPoint2 origin;
    std::int32_t numerator;
    std::int32_t denominator;
    std::uint8_t redraw;
  };
  struct ViewSet {
    std::uint32_t index;
    Photo camera;
  };

  RecordingServices() : fPrevious(RegisterDocumentServices(this)) {}
  ~RecordingServices() override { RegisterDocumentServices(fPrevious); }
  RecordingServices(const RecordingServices&) = delete;
  RecordingServices& operator=(const RecordingServices&) = delete;

  // What the document holds.
  TDessin* drawing = nullptr;
  bool layout = false;
  PreferenceDoc* prefs = nullptr;
  EnvListe* environments = nullptr;
  std::uint32_t drawingIndex = 0;
  Photo drawingCamera;
  BaseDD* base = nullptr;

  // What was asked.
  std::vector<std::uint32_t> alerts;
  std::vector<std::uint32_t> currentDrawings;
  std::vector<PlaneSet> planes;
  std::vector<ScaleSet> scales;
  std::vector<ViewSet> views;
  int clipUpdates = 0;

  TDessin* GetDessin(TKuvDoc*) override { return drawing; }
  bool IsLayout(TKuvDoc*) override { return layout; }
  PreferenceDoc* GetPreferences(TKuvDoc*) override { return prefs; }
  EnvListe* GetEnvListe(TKuvDoc*) override { return environments; }
  void PostAlerteCommand(TKuvDoc*, std::uint32_t n) override { alerts.push_back(n); }
  void SetCurrentDrawing(TKuvDoc*, std::uint32_t id) override { currentDrawings.push_back(id); }
  BaseDD* GetBase(TKuvDoc*) override { return base; }

  std::uint32_t GetIndexPhoto(TDessin*) override { return drawingIndex; }
  void GetCurrentPhoto(TDessin*, Photo* camera) override { *camera = drawingCamera; }
  void SetPlanTravail(TDessin*, XPoint3& origin, XVecteur3& normal) override { planes.push_back({origin, normal}); }
  std::int16_t SetScale(TDessin*, XPoint2* origin, std::int32_t numerator, std::int32_t denominator,
                        std::uint8_t redraw) override
  {
    scales.push_back({*origin, numerator, denominator, redraw});
    return 0;
  }
  void InitProjectionPhoto(TDessin*, std::uint32_t index, Photo& camera) override { views.push_back({index, camera}); }
  void MiseAJourClipVol(TDessin*) override { ++clipUpdates; }

private:
  DocumentServices* fPrevious;
};

// Registered for its lifetime: the record dialogs answer `confirm` after running `edit` on the
// record; each call is recorded with its view.
class RecordingDialogs final : public RecordDialogs {
public:
  RecordingDialogs() : fPrevious(RegisterRecordDialogs(this)) {}
  ~RecordingDialogs() override { RegisterRecordDialogs(fPrevious); }
  RecordingDialogs(const RecordingDialogs&) = delete;
  RecordingDialogs& operator=(const RecordingDialogs&) = delete;

  bool confirm = true;
  std::function<void(ElemListe*)> edit;
  std::vector<std::int16_t> views;

  std::int16_t EditElemD(TKuvDoc*, ElemD* record) override { return Run(record, ElemD::kDialogView); }
  std::int16_t EditElemD2(TKuvDoc*, ElemD* record) override { return Run(record, ElemD::kShortDialogView); }

private:
  std::int16_t Run(ElemListe* record, std::int16_t view)
  {
    views.push_back(view);
    if (edit)
      edit(record);
    return confirm ? 1 : 0;
  }

  RecordDialogs* fPrevious;
};

// Distinct opaque addresses standing for a document and a drawing.
inline TKuvDoc* SomeDocument()
{
  static char token;
  return reinterpret_cast<TKuvDoc*>(&token);
}

inline TDessin* SomeDrawing()
{
  static char token;
  return reinterpret_cast<TDessin*>(&token);
}
