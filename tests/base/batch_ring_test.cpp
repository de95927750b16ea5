// The batch ring between threads: batches finished in the order they were
// filled whoever works on them, and no thread left waiting after an abort.
#include "base/batch_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

namespace {

using thermometry::BatchRing;

struct Batch {
  int number = 0;
};

// `workers` threads take the batches; the filling thread helps too. Each
// batch is finished by appending its number, which must come out in order.
std::vector<int> fillAndFinish(int batches, int workers, std::size_t slots) {
  BatchRing<Batch> ring(slots);
  std::vector<int> finished;
  const auto finish = [&ring, &finished](Batch& batch) {
    // Some work, so that batches overtake each other in the workers.
    std::this_thread::sleep_for(std::chrono::microseconds(batch.number % 7));
    ring.finishInOrder(
        batch, [&finished](Batch& done) { finished.push_back(done.number); });
  };
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      while (Batch* batch = ring.takeFilled()) finish(*batch);
    });
  }
  for (int n = 0; n < batches; ++n) {
    Batch* batch = ring.nextToFill(finish);
    batch->number = n;
    ring.filled(*batch);
  }
  ring.drain(finish);
  ring.close();
  for (std::thread& thread : threads) thread.join();
  return finished;
}

TEST(BatchRing, FinishesInTheOrderFilledWhoeverWorks) {
  struct Case {
    int workers;
    std::size_t slots;
  };
  for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 3}, Case{3, 4}}) {
    SCOPED_TRACE(c.workers);
    const std::vector<int> finished = fillAndFinish(500, c.workers, c.slots);
    ASSERT_EQ(finished.size(), 500u);
    for (int n = 0; n < 500; ++n) ASSERT_EQ(finished[n], n);
  }
}

TEST(BatchRing, AnAbortReleasesEveryWaitingThread) {
  BatchRing<Batch> ring(2);
  // Both batches filled and nobody takes them: the filling thread would
  // wait for a free one forever.
  for (int n = 0; n < 2; ++n) ring.filled(*ring.nextToFill());
  std::atomic<bool> returned = false;
  std::thread filler([&] {
    EXPECT_EQ(ring.nextToFill(), nullptr);
    returned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(returned);
  ring.abort();
  filler.join();
  EXPECT_TRUE(returned);
  EXPECT_TRUE(ring.aborted());
  EXPECT_EQ(ring.takeFilled(), nullptr);
}

TEST(BatchRing, ABatchReturnedUnfilledIsFreeAgain) {
  BatchRing<Batch> ring(2);
  Batch* first = ring.nextToFill();
  Batch* second = ring.nextToFill();
  ASSERT_NE(first, second);
  ring.returnUnfilled(*first);
  EXPECT_EQ(ring.nextToFill(), first);
  ring.close();
  EXPECT_EQ(ring.takeFilled(), nullptr) << "closed with nothing filled";
}

}  // namespace
