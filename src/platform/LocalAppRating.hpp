#pragma once

#include "platform/AppRating.hpp"

namespace tessera {

// No store to rate in on this machine: counts the requests so the rating popup can be tested.
class LocalAppRating final : public AppRating {
 public:
  void RequestReview() override { ++requests_; }
  int requests() const { return requests_; }

 private:
  int requests_ = 0;
};

}  // namespace tessera
