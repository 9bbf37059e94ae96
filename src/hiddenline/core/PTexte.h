// What an engine face carries to stand for a text, a hatched section or a dimension.
#pragma once

#include "foundation/TMatrice4.h"
#include "foundation/XPoint.h"

#include <cstdint>

class BaseDD;

// Where a text sits: origin, height and width vectors, character height.
class PTexte {
public:
  void Init() { *this = PTexte(); }
  void Init(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double charHeight)
  {
    fOrigine = origin;
    fHauteur = height;
    fLargeur = width;
    fTaille = charHeight;
  }
  void Init(PTexte const& t) { *this = t; }

  XPoint3 GetOrigine() const { return fOrigine; }
  XVecteur3 GetHauteur() const { return fHauteur; }
  XVecteur3 GetLargeur() const { return fLargeur; }
  double GetTaille() const { return fTaille; }

private:
  XPoint3 fOrigine;
  XVecteur3 fHauteur;
  XVecteur3 fLargeur;
  double fTaille = 0.0;
};

// The hatch style that fills a section face, in the style list of its database.
class PHachure {
public:
  void Init() { *this = PHachure(); }
  void Init(std::uint32_t style, BaseDD* base)
  {
    fStyle = style;
    fBase = base;
  }
  void Init(PHachure const& h) { *this = h; }

  std::uint32_t GetHachure() const { return fStyle; }
  BaseDD* GetBase() const { return fBase; }

private:
  std::uint32_t fStyle = 0;
  BaseDD* fBase = nullptr;
};

// The placement matrix of a dimension.
class PCotation {
public:
  void SetMatrice(TMatrice4 const& m) { fMatrice = m; }
  TMatrice4 GetMatrice() const { return fMatrice; }

private:
  TMatrice4 fMatrice;
};
