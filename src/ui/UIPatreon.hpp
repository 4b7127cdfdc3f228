#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class Scene;
class Text;

// The supporters' list of the NPC that keeps it: 20 names a page, the page arrows only when
// there is more than one page; the left arrow stops at the first page, the right at the last.
class UIPatreon : public Component {
 public:
  static constexpr int kPerPage = 20;

  static UIPatreon& Create(Scene& scene);

  // ceiling(count / 20).
  static int Pages(std::size_t count);
  // How many names page `page` shows: min(20, count - page x 20), never below 0.
  static int ShownOn(std::size_t count, int page);

  void Open(std::vector<std::string> names);
  void Close();
  bool isOpen() const;
  void Left();
  void Right();
  int page() const { return page_; }

  Ref<GameObject> window;
  Ref<GameObject> leftArrow;
  Ref<GameObject> rightArrow;
  Ref<Text> pageText;
  std::vector<Ref<Text>> rows;

 protected:
  void Update() override;

 private:
  void refresh();
  std::vector<std::string> names_;
  int page_ = 0;
  int shownPage_ = -1;
};

}  // namespace tessera
