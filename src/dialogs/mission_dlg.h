// The mission dialog: the day's four tasks and every achievement, one row
// each on two tabs, where the player collects completed rewards. It opens on
// ShowMissionDlg and scrolls the achievements to the first reward waiting.
#pragma once

#include <vector>

#include "dialogs/popup_dialog.h"
#include "platform/core/ref.h"
#include "profile/mission_content.h"

namespace sl {
class ScrollRect;
class Toggle;
class RectTransform;
}  // namespace sl
class MissionItem;

class MissionDlg : public PopupDialog {
 public:
  using ContentType = MissionContentType;

  static constexpr float kRowHeight = 112;
  static constexpr float kScrollDelay = 0.15f;  // s after a summary, once the rows are laid out

  sl::Ref<sl::ScrollRect> scroll;
  sl::SceneObject* taskPanel = nullptr;
  sl::SceneObject* achievePanel = nullptr;
  sl::SceneObject* originItem = nullptr;
  sl::Ref<sl::Toggle> taskBtn, achieveBtn;
  std::vector<MissionItem*> taskItems, achieveItems;

  void show(Callback showCompleteEvent = nullptr) override;
  void hide(Callback hideCompleteEvent = nullptr) override;
  void onTaskTab(bool state);
  void onAchieveTab(bool state);
  void scrollToRewardItem();
  // Fills every row again from the profile.
  void refreshRows();
  void commonClick(sl::Button& btn) override;

 protected:
  void build() override;
  void onMessage(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                 const MsgFacade::Action& action) override;

 private:
  void buildRows(sl::SceneObject* panel, int count, ContentType type, std::vector<MissionItem*>& out);
  void showPanel(sl::SceneObject* panel, sl::Toggle* toggle, bool state);
};

// One mission row: name, description, progress text and bar, the reward and
// its collect button, or the collected mark.
class MissionItem : public sl::Component {
 public:
  using ContentType = MissionContentType;

  sl::SceneObject* gold = nullptr;  // reward icons, each with a child "Text"
  sl::SceneObject* diamond = nullptr;
  sl::SceneObject* nameTxt = nullptr;
  sl::SceneObject* describTxt = nullptr;
  sl::SceneObject* progressTxt = nullptr;
  sl::SceneObject* gettedObj = nullptr;    // collected marker
  sl::SceneObject* completeObj = nullptr;  // with the tick "Hook"
  sl::SceneObject* getRewardBtn = nullptr;
  bool completed = false;
  bool rewardGetted = false;
  int itemId = -1;     // index in the pool
  int itemIndex = -1;  // row
  ContentType type = ContentType::None;

  // Binds the row's widgets (once, from the row's own tree).
  void bind();
  void updateState(int id, int index, ContentType tp);
  void onGetReward();
};
