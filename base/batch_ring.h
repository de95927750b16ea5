// A ring of batches between threads: one thread fills batches in turn, any
// thread takes the oldest filled one to work on, and the batches are
// finished (written) in the order they were filled. Threads meet once a
// batch, not once an item; the batches are reused, so nothing is allocated
// once they have grown. The report's two-thread run and the results
// table's thread both hand their samples over through it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace thermometry {

template <typename Batch>
class BatchRing {
 public:
  explicit BatchRing(std::size_t count) : slots_(count < 2 ? 2 : count) {}
  BatchRing(const BatchRing&) = delete;
  BatchRing& operator=(const BatchRing&) = delete;

  std::size_t size() const { return slots_.size(); }

  // The filling thread: a free batch to fill, waiting while none is free;
  // nullptr once the ring is aborted.
  Batch* nextToFill() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (aborted_) return nullptr;
      if (Batch* free = takeFree()) return free;
      changed_.wait(lock);
    }
  }
  // The same, lending a hand while it waits: `help(batch)` is called
  // (outside the lock) with the oldest filled batch nobody has taken, and
  // must finish it (finishInOrder).
  template <typename Help>
  Batch* nextToFill(Help&& help) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (aborted_) return nullptr;
      if (Batch* free = takeFree()) return free;
      if (!helpWithOldest(lock, help)) changed_.wait(lock);
    }
  }

  // The filling thread: the batch it was given is ready to be taken.
  void filled(Batch& batch) {
    {
      const std::lock_guard lock(mutex_);
      Slot& slot = slotOf(batch);
      slot.state = State::kFilled;
      slot.sequence = nextSequence_++;
    }
    changed_.notify_all();
  }
  // The filling thread: the batch it was given goes back unused.
  void returnUnfilled(Batch& batch) {
    {
      const std::lock_guard lock(mutex_);
      slotOf(batch).state = State::kFree;
    }
    changed_.notify_all();
  }

  // Any thread: the oldest filled batch nobody has taken, waiting for one
  // while the ring is open; nullptr once it is closed and none is left, or
  // aborted.
  Batch* takeFilled() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (aborted_) return nullptr;
      if (Slot* waiting = oldestFilled()) {
        waiting->state = State::kTaken;
        return &waiting->batch;
      }
      if (closed_) return nullptr;
      changed_.wait(lock);
    }
  }

  // The thread that took `batch`: waits until every batch filled before it
  // is finished, runs `finish(batch)` (outside the lock), and frees it.
  // After an abort, `finish` is not run.
  template <typename Finish>
  void finishInOrder(Batch& batch, Finish&& finish) {
    std::unique_lock lock(mutex_);
    Slot& slot = slotOf(batch);
    changed_.wait(lock, [&] { return aborted_ || slot.sequence == finished_; });
    if (!aborted_) {
      lock.unlock();
      finish(batch);
      lock.lock();
      ++finished_;
    }
    slot.state = State::kFree;
    lock.unlock();
    changed_.notify_all();
  }

  // No batch will be filled any more: takeFilled() ends once the filled
  // ones are taken.
  void close() {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
    }
    changed_.notify_all();
  }
  // Everything stops: waiting calls return, no batch is finished any more.
  void abort() {
    {
      const std::lock_guard lock(mutex_);
      aborted_ = true;
    }
    changed_.notify_all();
  }
  bool aborted() const {
    const std::lock_guard lock(mutex_);
    return aborted_;
  }

  // Waits until every batch filled so far is finished (or the ring is
  // aborted), helping as nextToFill does.
  template <typename Help>
  void drain(Help&& help) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (aborted_ || finished_ == nextSequence_) return;
      if (!helpWithOldest(lock, help)) changed_.wait(lock);
    }
  }

 private:
  enum class State { kFree, kFilling, kFilled, kTaken };
  struct Slot {
    Batch batch{};
    State state = State::kFree;
    std::uint64_t sequence = 0;  // place among the batches filled
  };

  // Takes the oldest filled batch and hands it to `help` outside the lock;
  // false when none is waiting.
  template <typename Help>
  bool helpWithOldest(std::unique_lock<std::mutex>& lock, Help& help) {
    Slot* waiting = oldestFilled();
    if (waiting == nullptr) return false;
    waiting->state = State::kTaken;
    lock.unlock();
    help(waiting->batch);
    lock.lock();
    return true;
  }
  Batch* takeFree() {
    for (Slot& slot : slots_) {
      if (slot.state == State::kFree) {
        slot.state = State::kFilling;
        return &slot.batch;
      }
    }
    return nullptr;
  }
  Slot& slotOf(Batch& batch) {
    for (Slot& slot : slots_) {
      if (&slot.batch == &batch) return slot;
    }
    return slots_.front();  // not reached: batches come from this ring
  }
  Slot* oldestFilled() {
    Slot* oldest = nullptr;
    for (Slot& slot : slots_) {
      if (slot.state == State::kFilled &&
          (oldest == nullptr || slot.sequence < oldest->sequence)) {
        oldest = &slot;
      }
    }
    return oldest;
  }

  std::vector<Slot> slots_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t nextSequence_ = 0;  // batches filled
  std::uint64_t finished_ = 0;      // batches finished, in order
  bool closed_ = false;
  bool aborted_ = false;
};

}  // namespace thermometry
