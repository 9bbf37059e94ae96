// The outline tools: a free outline drawn vertex by vertex (and the leader line ending at a text),
// rectangles, regular polygons, ellipses and the outline spanned by two segments.
#pragma once

#include "tools/FonctionT.h"

#include <memory>
#include <string>
#include <vector>

class Contour;
class FoncCrTexte;

// Vertex by vertex, ended by two clicks on one spot: a filled (1600) or plain (1605) outline, or
// the leader line 1401 ending at a new text.
class FoncCrContour : public FonctionT {
public:
  explicit FoncCrContour(std::uint32_t command);
  ~FoncCrContour() override;
  std::int16_t IFonction(TKuvDoc* doc, std::uint32_t cmd) override;
  // A pending outline of three vertices or more is committed when the tool goes.
  void DoBeforeDelete(std::int16_t command) override;
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // Builds the outline of the vertex table: the database locked and the outline answered, or null
  // with the database unlocked. The outline is reserved, not added.
  Contour* CalculNewContour();
  // Vertex i (from 1) computed now against the database; -1 past the last one.
  std::int16_t GetPntCPt(XPoint3* p, std::uint32_t i) const;

protected:
  std::int16_t Finir();
  // A click on another point than the previous one becomes a vertex (true); the same point twice
  // ends the outline (false).
  bool AjouteSommet();
  // Asks question 224 when the new vertex leaves the plane of the earlier ones.
  void VerifierPlan();

  std::vector<PntC> fSommets;
  std::unique_ptr<FoncCrTexte> fTexte;
  bool fNonPlanAccepte = false;
};

// Two opposite corners: a rectangle along the grid (1601, 1603), with rounded corners (1602, 1604).
class FoncCrContourRect : public FonctionT {
public:
  explicit FoncCrContourRect(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // Builds the outline with last standing for the last click; locked and answered, or null.
  virtual Contour* CalculNewContour(const PntC& last);

protected:
  // The points of the outline's run.
  std::uint32_t NbPoints() const;
  Contour* Construit(const std::vector<PntC>& points, const std::vector<double>& params);
};

// A centre and a first vertex: a regular polygon of the settings' number of sides (1613, 1614).
class FoncCrPolygone : public FoncCrContourRect {
public:
  explicit FoncCrPolygone(std::uint32_t command);
  Contour* CalculNewContour(const PntC& last) override;
};

// A centre, the end of the first semi-axis and a point fixing the second (1615, 1616).
class FoncCrEllipse : public FoncCrContourRect {
public:
  explicit FoncCrEllipse(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  Contour* CalculNewContour(const PntC& last) override;
};

// Two picked segments: the four-sided outline between them (1619).
class FoncCrContour2Seg : public FonctionT {
public:
  explicit FoncCrContour2Seg(std::uint32_t command);
  std::int16_t Do() override;
};

class ContourPiece;
class Texte;

// A room drawn vertex by vertex (1607, 1617) or found around a click (1608, 1618), then its label
// placed by a further click; the area and volume go to the clipboard.
class FoncCreaPiece : public FoncCrContour {
public:
  explicit FoncCreaPiece(std::uint32_t command);
  std::int16_t IFonction(TKuvDoc* doc, std::uint32_t cmd) override;
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // The room of the vertex table, or found around its first point: locked and answered, or null.
  ContourPiece* CalculNewContour();
  ContourPiece* CalculNewContourPieceAuto(const XVecteur3& normal);
  // The label of room roomId at place, in the plane of normal: locked and answered, or null.
  static Texte* CalculNewTexte(TKuvDoc* doc, XVecteur3 normal, const PntC& place, std::uint32_t roomId);
  // The room's label, cut to the characters a label keeps; its normal turned upwards.
  static std::string Etiquette(const ContourPiece& room);

private:
  bool Auto() const;
  std::int16_t PoserEtiquette();
  void Recommencer();
  std::uint32_t fPiece = 0;
};
