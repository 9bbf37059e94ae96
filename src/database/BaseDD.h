// The element database of a document: element records by value, with their operation numbers.
#pragma once

#include "database/AnnexParam.h"
#include "foundation/Liste.h"

#include <cstdint>

class ElemBase;
class LCalque;
class ProcAction;
class TKuvDoc;
class TKuvFile;

// The element list of one document. Every element is made by reserving its record (GetNouveau),
// building it in place, initialising it and adding it (AjouterElement). The database stamps
// elements with operation numbers and holds the layer list and the imposed drawing colour.
class BaseDD : public Liste {
public:
  static constexpr std::uint32_t kType = 'BDD ';

  BaseDD();
  ~BaseDD() override;

  // Starts the element list and its layer list; a memory code.
  std::int16_t IBaseDD(void* owner);

  // Locked room for an element of size bytes at the end of the records; null when there is none.
  void* GetNouveau(std::uint32_t size) { return Liste::GetNouveau(size); }
  // Adds the element built where GetNouveau pointed: its ID, birth stamp and capacity, and the use
  // counts of the elements its history names. -1 when the list cannot grow (nothing changed).
  std::int16_t AjouterElement(ElemBase* e, std::uint8_t undo, std::uint8_t hold);
  // Locked element id, null when there is none.
  ElemBase* GetElem(std::uint32_t id);
  // Runs the visitor's operation on every element it accepts, in ID order.
  std::int16_t Do(ProcAction& p);

  std::uint32_t GetNOFonc() const { return fNOFonc; }
  void SetNOFonc(std::uint32_t n) { fNOFonc = n; }
  std::uint32_t GetLastUndoFonc() const { return fLastUndoFonc; }
  void SetLastUndoFonc(std::uint32_t n) { fLastUndoFonc = n; }
  LCalque* GetListeCalque() const { return fCalques; }

  // The sub-list stored under a chunk tag ('ENV1', 'CAL1', 'STX1' ...), null while the base has none.
  // The base owns what it is given and deletes the list it replaces.
  Liste* GetSousListe(std::uint32_t tag) const;
  void SetSousListe(std::uint32_t tag, Liste* list);
  AnnexParam& GetAnnexParam() { return fAnnex; }

  // The native document file (KuvDocFile.cpp). Writing: items after the header; reading: the chunk
  // loop after the header was checked; doc may be null (no alert is then shown).
  std::int16_t WriteKuVFile(TKuvFile* file);
  std::int16_t ReadKuVFile(TKuvFile* file, TKuvDoc* doc);
  std::int16_t ReadListes(TKuvFile* file, TKuvDoc* doc);
  std::int16_t WriteListes(TKuvFile* file);
  std::int16_t WriteListePref(TKuvFile* file);
  std::int16_t ReadListe(TKuvFile* file) override;
  std::int16_t WriteListe(TKuvFile* file, std::uint32_t tag) override;
  std::int16_t WriteAnnexParam(TKuvFile* file);
  // The settings chunk content of 'PRM1' (version 1) to 'PRM8' (version 8).
  std::int16_t ReadAnnexParam(TKuvFile* file, int version, TKuvDoc* doc);
  void SetAnnexparam(TKuvDoc* doc);
  void DoNeedDataDiskSpace(std::int32_t& total);
  void DoNeedDiskListesSpace(std::int32_t& total);
  void DoNeedDiskSpaceAnnexParam(std::int32_t& total);
  void DoNeedDiskSpace(std::int32_t& total) override;
  // Builds the element kind of a stored type code in place (room bytes reserved there) and reads its
  // record and history; -1 for an unregistered code, which leaves a placeholder group in place.
  std::int16_t InitElem(void* place, std::uint32_t type, TKuvFile* file, std::uint32_t room);

  // The colour a selected family is drawn in while it is drawn.
  std::uint8_t GetImposeCouleur() const { return fImposeCouleur; }
  std::uint32_t GetCouleurImposee() const { return fCouleurImposee; }
  void SetImposeCouleur(std::uint8_t on, std::uint32_t colour)
  {
    fImposeCouleur = on;
    fCouleurImposee = colour;
  }

private:
  // Grows the record block so that n more bytes fit, by half its size at least; a memory code.
  std::int16_t ReserveRecordRoom(std::uint32_t n);

  std::uint32_t fNOFonc = 1;
  std::uint32_t fLastUndoFonc = 1;
  std::uint8_t fUndoHold = 0;
  LCalque* fCalques = nullptr;
  std::uint8_t fImposeCouleur = 0;
  std::uint32_t fCouleurImposee = 0;
  static constexpr int kNbSousListes = 11;
  Liste* fSousListes[kNbSousListes] = {};
  AnnexParam fAnnex;
};
