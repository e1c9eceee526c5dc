/*
 * Shows the map levels as cards and leads from a tapped card to its match list. The cards are
 * collected once, then repainted from configuration and progress at each show. Under autoplay,
 * showing the screen also spends the career's money and later taps a card by the same route as a
 * player.
 */
#include "garage/select/ui_select_level.h"

#include "career/autoplay_career.h"
#include "career/match_select.h"
#include "core/bus/msg_facade.h"
#include "core/global/xglobal.h"
#include "garage/ui/ui_paths.h"
#include "platform/anim/tween.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "race/director/race_options.h"

using ui_paths::setActive;
using ui_paths::setText;

void UISelectLevel::awake() {
  bind();
  object().setActive(false);
}

void UISelectLevel::bind() {
  if (bound_) return;
  bound_ = true;
  sl::SceneObject* root = ui_paths::layoutRoot(object());
  for (int i = 0;; ++i) {
    sl::SceneObject* card = ui_paths::object(root, "Levels/Level" + std::to_string(i));
    // The first missing number ends the search, so cards must be numbered from 0 without gaps:
    // with no Level3, a Level4 would not be found. This keeps a card's place in levelItems equal
    // to its level index.
    if (!card) break;
    levelItems.push_back(card->ref());
    if (auto* b = card->getComponent<sl::Button>())
      b->onClick.add([this, i](sl::Button&) { onClickLevelBtn(i); });
  }
  if (auto* b = ui_paths::at<sl::Button>(root, "Btn-Back"))
    b->onClick.add([](sl::Button&) { MsgFacade::sendMsg(MsgFacade::MsgType::ShowGarage); });
}

void UISelectLevel::show(Callback cb) {
  BaseUI::show(std::move(cb));
  bind();
  init();
  if (RaceRunOptions::autoplay) autoplayStep();
}

void UISelectLevel::init() {
  for (int i = static_cast<int>(levelItems.size()) - 1; i >= 0; --i) {
    sl::SceneObject* card = levelItems[static_cast<size_t>(i)].get();
    const XGameConfigs::MatchLevel* cfg = MatchSelect::levelCfg(i);
    if (!card) continue;
    // A card beyond the configured levels is hidden rather than left blank.
    card->setActive(cfg != nullptr);
    if (!cfg) continue;
    const bool open = MatchSelect::isLevelUnlocked(i);
    setText(card, "Name", cfg->name);
    setText(card, "AllStar/Text", MatchSelect::levelStarText(i));
    setActive(card, "BlackMask", !open);
    setActive(card, "UnlockStar", !open);
    setText(card, "UnlockStar/Text", std::to_string(cfg->unlockStarNum));
    setActive(card, "New", MatchSelect::isLevelNew(i));
  }
}

void UISelectLevel::onClickLevelBtn(int levelId) {
  // Locked cards keep their click handler, so the lock is enforced here, for autoplay's taps as
  // well.
  if (!MatchSelect::isLevelUnlocked(levelId)) return;
  XGlobal::curBigLv = levelId;
  // The match list is requested from hide's callback, after curBigLv has been set for it.
  hide([] { MsgFacade::sendMsg(MsgFacade::MsgType::ShowSelectMatch); });
}

// An autoplay career spends its money by its policy, then taps the level of
// the match it will race.
void UISelectLevel::autoplayStep() {
  for (const std::string& line : AutoplayCareer::spend()) sl::log::info("autoplay: {}", line);
  MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums);
  // The match is chosen when the delay ends, not when it is scheduled. If the screen is gone by
  // then or there is no choice, nothing is tapped.
  sl::tween::delay(object(), kAutoTapDelay).onComplete([self = ref<UISelectLevel>()] {
    if (UISelectLevel* s = self.get())
      if (std::optional<AutoplayCareer::Choice> c = AutoplayCareer::chooseMatch())
        s->onClickLevelBtn(c->bigLv);
  });
}
