// The program's memory layer: heap objects in their own blocks, lockable blocks, growable and temporary buffers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {
struct HandleBlock;
}

// Codes of the memory wrappers; callers OR them with other codes and test for non-zero.
inline constexpr std::int16_t kMemoFull = 512;  // the block could not be allocated or resized
inline constexpr std::int16_t kMemoFreeFailed = 514;  // the platform reported an error while freeing the block
inline constexpr std::int16_t kMemoAllocated = 515;  // Init on a TMemo that already has a block
inline constexpr std::int16_t kMemoNoBlock = 516;  // the TMemo has no block
inline constexpr std::int16_t kMemoLocked = 517;  // the block is locked, so it may not be resized or freed

// Root of the program's non-polymorphic heap objects: each object made with new lives alone in its own
// zero-filled relocatable block, locked for the object's whole life.
//
// The block travels between the allocation and the object through gHObj: operator new leaves it there for
// the constructor, and the destructor leaves it there for operator delete. Nothing else may be made with
// TObject's operator new between the two halves of either handshake.
class TObject {
public:
  // Null (never an exception) when the memory cannot be had.
  static void* operator new(std::size_t size) noexcept;
  // Builds in storage supplied by the caller: the bytes are cleared and the object owns no block.
  static void* operator new(std::size_t size, void* where) noexcept;
  static void operator delete(void* object) noexcept;
  static void operator delete(void* object, void* where) noexcept;

  TObject();
  ~TObject();

  // The block the object lives in; null for an object that is a member, a local or placement-built.
  platform::HandleBlock* GetObjectBlock() const { return fObjectBlock; }

  static platform::HandleBlock* gHObj;

private:
  platform::HandleBlock* fObjectBlock;
};

// Number of live heap TObjects, for diagnosis.
extern std::int32_t gTObjectCount;

// One relocatable block with a nested lock count: the store under every growable structure of the program.
// The block is locked on the first of nested locks and unlocked when the last is released; only an unlocked
// block may be resized or freed.
class TMemo : public TObject {
public:
  TMemo();
  ~TMemo();

  TMemo(const TMemo&) = delete;
  TMemo& operator=(const TMemo&) = delete;

  std::int16_t Init(std::uint32_t size);
  std::int16_t Init(TMemo* source);
  // Makes target hold this block's first used bytes: copied into target's own block when that is
  // large enough (memory already in use is much cheaper to fill than a new block), else target
  // becomes a copy of the whole block. Neither block may be locked for a resize to succeed.
  std::int16_t CopyInto(TMemo& target, std::uint32_t used);
  std::int16_t Lock(void** address);
  std::int16_t Unlock();
  std::int16_t Unlock(std::int32_t n);
  std::int16_t UnlockAll();
  std::int16_t GetSize(std::uint32_t* size);
  std::int16_t Resize(std::uint32_t size);
  // Resizes without clearing the added bytes: for owners that clear each piece as they hand it out.
  std::int16_t Reserve(std::uint32_t size);
  std::int16_t Free();

  std::int32_t GetLockCount() const { return fLocks; }
  bool HasBlock() const { return fBlock != nullptr; }

private:
  platform::HandleBlock* fBlock;
  std::int32_t fLocks;
};

// Number of blocks currently allocated through TMemo::Init, for diagnosis.
extern std::int32_t gTMemoCount;

// A growable byte buffer over one TMemo that hands out fresh space at its end (readers of other formats).
// Addresses handed out before a call that grows the buffer are no longer valid after it.
class DynBuffer {
public:
  DynBuffer();
  ~DynBuffer();

  DynBuffer(const DynBuffer&) = delete;
  DynBuffer& operator=(const DynBuffer&) = delete;

  // A step of 0 means a step equal to the initial size.
  std::int16_t Init(std::uint32_t initial, std::uint32_t step);
  // The address of n fresh bytes at the end of the buffer; null without block or when growing fails.
  void* Nouveau(std::uint32_t n);

  std::uint32_t GetCapacity() const { return fCapacity; }
  std::uint32_t GetFill() const { return fFill; }

private:
  void ReleaseBlock();

  TMemo* fMemo;
  char* fBase;
  std::uint32_t fCapacity;
  std::uint32_t fFill;
  std::uint32_t fStep;
};

// A temporary zero-filled non-relocatable block, which can halve its request until memory is found.
class TmpBuffer {
public:
  TmpBuffer();
  ~TmpBuffer();

  TmpBuffer(const TmpBuffer&) = delete;
  TmpBuffer& operator=(const TmpBuffer&) = delete;

  void Init(std::uint32_t n);
  // Tries n, n/2, n/4 ... bytes until one allocation succeeds (0 bytes always does).
  void InitPossible(std::uint32_t n);

  void* GetPtr() const { return fPtr; }
  std::uint32_t GetTaille() const;

private:
  void Release();

  void* fPtr;
};
