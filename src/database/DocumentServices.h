// What the settings, the grid and the named drawings need of a document and of its drawing.
#pragma once

#include <cstdint>
#include <filesystem>

class EnvListe;
class BaseDD;
class Photo;
class PreferenceDoc;
class TDessin;
class TKuvDoc;
struct XPoint2;
struct XPoint3;
struct XVecteur3;

// The document, its views and its drawing as the database sees them. The shell implements this and
// registers it at start-up; until then there is no drawing, no preference record and no environment
// list, a document is plain, and requests that would change a document or a drawing do nothing.
class DocumentServices {
public:
  virtual ~DocumentServices() = default;

  // Document.
  // The drawing of the document's main drawing view; null while it has none.
  virtual TDessin* GetDessin(TKuvDoc* doc) = 0;
  virtual bool IsLayout(TKuvDoc* doc) = 0;
  virtual PreferenceDoc* GetPreferences(TKuvDoc* doc) = 0;
  // The working environments of the document's database.
  virtual EnvListe* GetEnvListe(TKuvDoc* doc) = 0;
  // Posts the deferred alert showing general message n through the document; answers at once.
  virtual void PostAlerteCommand(TKuvDoc* doc, std::uint32_t n) = 0;
  // Records the named drawing the document shows now.
  virtual void SetCurrentDrawing(TKuvDoc* doc, std::uint32_t id) = 0;
  // The document's element database; null when the shell does not tell.
  virtual BaseDD* GetBase(TKuvDoc*) { return nullptr; }
  // The command number of the document's active tool, 0 for none.
  virtual std::uint32_t GetActiveToolCommand(TKuvDoc*) { return 0; }
  // The document's file; empty while it has none.
  virtual std::filesystem::path GetDocumentFile(TKuvDoc*) { return {}; }
  // Refreshes the document's palette number palette when it is open.
  virtual void UpdatePalKuV(TKuvDoc*, std::uint32_t /*palette*/) {}
  // Redraws the document's views at a redraw level.
  virtual void Tracer(TKuvDoc*, std::int16_t /*level*/) {}
  // Posts document command n, carried out from the event loop.
  virtual void PostCommand(TKuvDoc*, std::uint32_t /*n*/) {}
  // Opens a file as a document through application command n.
  virtual void OpenDocumentFile(const std::filesystem::path&, std::uint32_t /*n*/) {}
  // Forgets the current library of a kind ('ACC3', 'HUI3', 'ACC2') in the document's settings.
  virtual void ResetCurrentLibrary(TKuvDoc*, std::uint32_t /*listType*/) {}

  // Drawing.
  // The index (0 to 6) of the drawing's current saved view, and a copy of that camera.
  virtual std::uint32_t GetIndexPhoto(TDessin* drawing) = 0;
  virtual void GetCurrentPhoto(TDessin* drawing, Photo* camera) = 0;
  virtual void SetPlanTravail(TDessin* drawing, XPoint3& origin, XVecteur3& normal) = 0;
  // The drawing's working plane; left as given when the shell does not tell.
  virtual void GetPlanTravail(TDessin*, XPoint3&, XVecteur3&) {}
  // The drawing's 2-D origin and its scale numerator / denominator; 1 (nothing changed) when refused.
  virtual std::int16_t SetScale(TDessin* drawing, XPoint2* origin, std::int32_t numerator, std::int32_t denominator,
                                std::uint8_t redraw) = 0;
  // Stores the camera as saved view index and makes it the current view.
  virtual void InitProjectionPhoto(TDessin* drawing, std::uint32_t index, Photo& camera) = 0;
  virtual void MiseAJourClipVol(TDessin* drawing) = 0;
};

// Makes services the implementation used from now on (null withdraws it); answers the previous one.
DocumentServices* RegisterDocumentServices(DocumentServices* services);
DocumentServices* GetDocumentServices();
