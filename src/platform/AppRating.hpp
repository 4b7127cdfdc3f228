#pragma once

namespace tessera {

// The platform's "rate this app" request.
class AppRating {
 public:
  virtual ~AppRating() = default;
  virtual void RequestReview() = 0;
};

}  // namespace tessera
