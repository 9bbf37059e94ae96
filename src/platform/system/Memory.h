// Relocatable memory blocks (handles) with nested locks, fixed blocks, and the free-memory query.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// A relocatable block. Its bytes may move while it is unlocked (a resize may move them);
// an address taken from it is valid only while it is locked.
struct HandleBlock;
using Handle = HandleBlock*;

// Codes of the memory calls: 0 success, then the platform's negative codes.
inline constexpr std::int16_t kMemFull = -108;  // not enough memory
inline constexpr std::int16_t kMemLocked = -117;  // the block is locked and may not be resized
inline constexpr std::int16_t kMemWrongHandle = -111;  // no block

// A new zero-filled block of size bytes, unlocked; null when the memory cannot be had.
Handle NewHandleClear(std::size_t size);

// Frees the block (locked or not). A null handle answers kMemWrongHandle.
std::int16_t DisposeHandle(Handle h);

// The block's current address; null for a null handle. Use it only while the block is locked.
void* HandleAddress(Handle h);

// Nested locks: each HLock is balanced by one HUnlock; the block stays put while any lock is held.
// Unlocking a block that holds no lock leaves it unlocked.
void HLock(Handle h);
void HUnlock(Handle h);
bool IsLocked(Handle h);

// The block's size in bytes (0 for a null handle).
std::size_t GetHandleSize(Handle h);

// Changes the size of an unlocked block, keeping its leading bytes and zeroing the added ones.
// On failure the block keeps its size and bytes: kMemLocked for a locked block, kMemFull when
// memory is short, kMemWrongHandle for a null handle.
std::int16_t SetHandleSize(Handle h, std::size_t size);

// The same, leaving the added bytes as they come: for containers that clear every byte they hand
// out, so that reserving room ahead does not touch (and fault in) memory not yet used.
std::int16_t SetHandleSizeUncleared(Handle h, std::size_t size);

// Kept for callers that move long-lived blocks out of the way before locking them for good;
// a block on the ordinary heap has nowhere better to go.
inline void MoveHHi(Handle) {}

// A zero-filled non-relocatable block of size bytes (a block of 0 bytes is a valid block);
// null when the memory cannot be had.
void* NewPtrClear(std::size_t size);
void DisposePtr(void* p);
std::size_t GetPtrSize(const void* p);

// The system's available physical memory in bytes (MemAvailable of /proc/meminfo), never more
// than the limit set by LimitMemoryForTesting.
std::uint64_t FreeMemory();

// Makes the memory calls behave as if only `bytes` were available (0 lifts the limit), so that
// tests of the "memory short" paths do not depend on the machine.
void LimitMemoryForTesting(std::uint64_t bytes);

// Called with a relocatable block's bytes just before they are released, for diagnosis; null for none.
using DisposeObserver = void (*)(const void* bytes, std::size_t size);
DisposeObserver SetDisposeObserver(DisposeObserver observer);

}  // namespace platform
