// UISelectMatch: the match list of one map level (XGlobal::curBigLv). Each
// entry shows a match; selecting one shows its name, type description, best
// time and car requirement, and the race button opens for an unlocked match.
// A closed level shows the stars it needs and sells itself early. Dragging the
// list sideways (or the arrows) steps to the neighbouring level.
#pragma once

#include <vector>

#include "garage/ui/base_ui.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_events.h"

namespace sl {
class ScrollRect;
class RectTransform;
class Text;
class Image;
class ToggleGroup;
class SceneObject;
class Animator;
}  // namespace sl
class UIMatchListItem;

// The list's sideways drag: placed on the list's viewport before its
// ScrollRect, it passes the vertical part of a drag on to the ScrollRect and
// moves the content sideways by the horizontal part, which the match list
// reads to change level; on release the content slides back.
class MatchListDrag : public sl::Component, public sl::PointerDownHandler, public sl::DragHandler {
 public:
  void onPointerDown(sl::PointerEventData& e) override;
  void onBeginDrag(sl::PointerEventData& e) override;
  void onDrag(sl::PointerEventData& e) override;
  void onEndDrag(sl::PointerEventData& e) override;
  // The content's rest x and its sideways offset from it now.
  float restX = 0;
  float offset() const;
  void resetOffset();

 protected:
  void start() override;

 private:
  sl::ScrollRect* scroll() const;
  sl::RectTransform* content() const;
  bool started_ = false;
};

class UISelectMatch : public BaseUI {
 public:
  static constexpr float kSwitchDrag = 160;     // canvas units sideways that change level
  static constexpr float kScrollDelay = 0.15f;  // s after a rebuild before scrolling to the last match
  static constexpr float kRebuildTime = 0.2f;   // s a rebuild ignores level switches
  static constexpr const char* kItemTemplate = "UIMatchListItem";

  sl::Ref<sl::ScrollRect> uiMatchListScrollView;
  sl::Ref<sl::RectTransform> uiMatchItemRoot;
  sl::Ref<sl::Text> uiLevelName, uiFieldName, modeInfo, bestTime, limitCarInfo;
  sl::Ref<sl::Image> uiPicture;
  std::vector<sl::Ref<sl::Image>> pageIcons;
  int matchIndex = 0;
  sl::Ref<sl::ToggleGroup> matchListToggleGroup;
  sl::Ref<UIMatchListItem> selectedItem;
  sl::Ref<sl::SceneObject> unlockPanel;
  bool tweening = false;

  void show(Callback cb = nullptr) override;
  void hide(Callback cb = nullptr) override;
  void HideAnimationEnd() override { BaseUI::HideAnimationEnd(); }

  void resetItems();
  void OnSelectChanged(bool select);
  void CheckMOVE();
  void onLeftBtn();
  void onRightBtn();
  void onClose();
  void onUnlock();
  // The race button: races the selected match when it is open.
  void onRaceNow();

  // The entries of the current build, in match order.
  const std::vector<sl::Ref<UIMatchListItem>>& items() const { return items_; }
  // Selects entry i as a tap on it does.
  void select(int i);

 protected:
  void awake() override;
  void update() override;

 private:
  void bind();
  void step(int direction);
  void showMatchInfo(const UIMatchListItem& item);
  void setRaceButton(bool open);
  void scrollToSelected();
  void fillUnlockPanel(int level);
  sl::SceneObject* root_ = nullptr;
  std::vector<sl::Ref<UIMatchListItem>> items_;
  sl::Ref<MatchListDrag> drag_;
  float itemHeight_ = 0;
};

void registerSelectComponents();
