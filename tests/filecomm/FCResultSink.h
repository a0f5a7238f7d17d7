// The session model's part for the file-sending tests: records every result the node reports,
// on whatever thread it reports it.
#pragma once

#include <mutex>
#include <vector>

#include "filecomm/FileCommunicatorNodeListener.h"

namespace fctest {

class ResultSink : public FileCommunicatorNodeListener {
 public:
  void notifyFileCommunicatorResult(int result) override {
    std::lock_guard<std::mutex> guard(lock_);
    results_.push_back(result);
  }
  std::vector<int> results() const {
    std::lock_guard<std::mutex> guard(lock_);
    return results_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<int> results_;
};

}  // namespace fctest
