/*
 * Builds the card, exit prompt, banner and toast once, all hidden, and afterwards only switches
 * them on or off and changes their texts. refresh() compares the SDK's state with what was last
 * shown, so an unchanged frame costs a few comparisons. Data flows one way, from the SDK to the
 * elements. The buttons do not touch the elements: they call the SDK, and the next refresh() shows
 * the outcome.
 */
#include "platform/sdk/sdk_card_view.h"

#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace sl {
namespace {

// Colours of the cards (the game's UI palette: deep blue panels, orange accent).
constexpr Color kScrim{0.02f, 0.03f, 0.06f, 0.94f};
constexpr Color kPanel{0.09f, 0.13f, 0.24f, 1};
constexpr Color kAccent{1.f, 0.62f, 0.1f, 1};
constexpr Color kTextColor{1, 1, 1, 1};
constexpr Color kToastBack{0, 0, 0, 0.78f};

// Placement of an element relative to its parent, copied field by field into a RectTransform by
// element().
struct Box {
  Vec2 anchorMin, anchorMax, pivot, pos, size;
};

// Creates the object as a child of `parent`, so it sits under the host and goes with it.
SceneObject& element(SceneObject& parent, const char* name, const Box& b) {
  SceneObject* o = parent.world().createObject(name, &parent.transform());
  auto* rt = o->addComponent<RectTransform>();
  rt->anchorMin = b.anchorMin;
  rt->anchorMax = b.anchorMax;
  rt->pivot = b.pivot;
  rt->anchoredPosition = b.pos;
  rt->sizeDelta = b.size;
  return *o;
}

// Without a sprite this is a plain coloured rectangle. With one it is sliced, so rounded corners
// keep their radius whatever the element's size.
Image& image(SceneObject& o, Color c, const char* sprite = nullptr) {
  auto* img = o.addComponent<Image>();
  img->color = c;
  if (sprite) {
    img->setSprite(sprite);
    img->type = ImageType::Sliced;
  }
  return *img;
}

Text& text(SceneObject& o, const char* s, int size, TextAnchor align = TextAnchor::MiddleCenter) {
  auto* t = o.addComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->alignment = align;
  t->color = kTextColor;
  return *t;
}

// Anchors on opposite corners and no extra size: the element fills its parent.
const Box kFull{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
Box centred(Vec2 pos, Vec2 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size}; }

}  // namespace

// The host gets its rectangle and canvas before the children that are laid out inside them. The
// sort order puts the whole group above the game's screens.
SdkCardView::SdkCardView(SceneObject& host) {
  auto* rt = host.addComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  auto* canvas = host.addComponent<UICanvas>();
  canvas->sortOrder = kSortOrder;
  buildCard(host);
  buildBanner(host);
  buildToast(host);
}

void SdkCardView::buildCard(SceneObject& root) {
  SceneObject& card = element(root, "AdCard", kFull);
  image(card, kScrim);  // takes every touch meant for the game behind
  SceneObject& panel = element(card, "Panel", centred({0, 50}, {760, 400}));
  image(panel, kPanel, "rounded:28");
  SceneObject& rule = element(panel, "Rule", centred({0, 80}, {120, 6}));
  image(rule, kAccent, "rounded:3");
  // Kept as a Ref, not a pointer, because the scene owns the element; refresh() tests such refs
  // before it uses them.
  cardTitle_ = text(element(panel, "Title", centred({0, 130}, {700, 70})), "ADVERTISEMENT", 46).ref<Text>();
  cardLine_ = text(element(panel, "Line", centred({0, 25}, {700, 60})), "", 26).ref<Text>();
  SceneObject& badge = element(panel, "Countdown", centred({0, -90}, {300, 90}));
  image(badge, kAccent, "rounded:24");
  countdown_ = text(element(badge, "Text", kFull), "", 40).ref<Text>();
  // Hangs from the top-right corner: its centre is 70 units in and half its size is 42, which
  // leaves a margin of 28 on both sides.
  SceneObject& close = element(card, "BtnClose", {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-70, -70}, {84, 84}});
  // A radius of 42 on an 84-unit square makes a circle.
  image(close, Color(1, 1, 1, 0.16f), "rounded:42");
  text(element(close, "Text", kFull), "X", 40);
  // The handler captures nothing and asks for the singleton when clicked, so it does not depend on
  // this view's lifetime.
  close.addComponent<Button>()->onClick.add([](Button&) { PlatformSdk::instance().closeCard(); });
  card.setActive(false);
  card_ = card.ref();
  buildExitPrompt(root);
}

// The exit prompt: the same panel with two answers; the back key's scrim
// keeps the game behind from taking touches.
void SdkCardView::buildExitPrompt(SceneObject& root) {
  // A sibling of the ad card, not its child, so refresh() can show either one without the other.
  SceneObject& prompt = element(root, "ExitPrompt", kFull);
  image(prompt, kScrim);
  SceneObject& panel = element(prompt, "Panel", centred({0, 30}, {640, 320}));
  image(panel, kPanel, "rounded:28");
  image(element(panel, "Rule", centred({0, 70}, {120, 6})), kAccent, "rounded:3");
  text(element(panel, "Title", centred({0, 115}, {600, 70})), "QUIT STREETLINE?", 46);
  text(element(panel, "Line", centred({0, 20}, {600, 50})), "Your progress is saved.", 26);
  SceneObject& quit = element(panel, "BtnQuit", centred({-130, -90}, {220, 80}));
  image(quit, kAccent, "rounded:24");
  text(element(quit, "Text", kFull), "QUIT", 34);
  quit.addComponent<Button>()->onClick.add([](Button&) { PlatformSdk::instance().confirmExit(); });
  SceneObject& stay = element(panel, "BtnCancel", centred({130, -90}, {220, 80}));
  image(stay, Color(1, 1, 1, 0.16f), "rounded:24");
  text(element(stay, "Text", kFull), "KEEP PLAYING", 30);
  // For the exit prompt closeCard() just clears the state, and the game goes on.
  stay.addComponent<Button>()->onClick.add([](Button&) { PlatformSdk::instance().closeCard(); });
  prompt.setActive(false);
  exitPrompt_ = prompt.ref();
}

// The banner strip where PlatformSdk::bannerRect says it is: bottom centre.
void SdkCardView::buildBanner(SceneObject& root) {
  // Taken from the SDK's constant so that the drawn strip and the rectangle screens lay themselves
  // out around cannot drift apart.
  const Vec2 size = PlatformSdk::kBannerSize;
  SceneObject& banner = element(root, "Banner", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, size});
  image(banner, kPanel, "rounded:10");
  SceneObject& tag = element(banner, "Tag", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {48, 28}});
  image(tag, kAccent, "rounded:7");
  text(element(tag, "Text", kFull), "AD", 18);
  // Stretched over the banner but 80 units narrower and shifted right by 32: on 468 units it
  // covers 72 to 460, clear of the tag, which ends at 58.
  text(element(banner, "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {32, 0}, {-80, 0}}),
       "Turbo Pack - new cars weekly", 22);
  banner.setActive(false);
  banner_ = banner.ref();
}

void SdkCardView::buildToast(SceneObject& root) {
  // Its lower edge is at 112, above the 60-unit banner, so both can show together.
  SceneObject& toast = element(root, "Toast", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 112}, {820, 64}});
  Image& back = image(toast, kToastBack, "rounded:32");
  back.raycastTarget = false;  // a notice, not a wall: touches go through
  toastText_ = text(element(toast, "Text", kFull), "", 28).ref<Text>();
  toast.setActive(false);
  toast_ = toast.ref();
}

void SdkCardView::refresh(const PlatformSdk& sdk) {
  const int cardKind = static_cast<int>(sdk.card());
  // `shownCard_` starts at -1, which no card kind equals, so the first refresh always passes
  // through here and sets the visibility.
  if (card_ && cardKind != shownCard_) {
    shownCard_ = cardKind;
    // Forces the count-down text to be rewritten: a new kind of card may start on the same number
    // as the old one but needs other words.
    shownSeconds_ = -1;
    const bool prompt = sdk.card() == PlatformSdk::Card::ExitPrompt;
    card_->setActive(sdk.card() != PlatformSdk::Card::None && !prompt);
    if (exitPrompt_) exitPrompt_->setActive(prompt);
    if (cardLine_)
      cardLine_->setText(sdk.card() == PlatformSdk::Card::Rewarded ? "Watch to the end to earn your reward"
                                                                   : "Your race continues in a moment");
  }
  if (sdk.card() != PlatformSdk::Card::None && sdk.card() != PlatformSdk::Card::ExitPrompt && countdown_) {
    // Rounded up, so 4.2 seconds left reads 5, and the text does not reach 0 while time remains.
    const int seconds = static_cast<int>(std::ceil(sdk.cardRemaining()));
    if (seconds != shownSeconds_) {
      shownSeconds_ = seconds;
      countdown_->setText((sdk.card() == PlatformSdk::Card::Rewarded ? "Reward in " : "Closes in ") +
                          std::to_string(seconds));
    }
  }
  // Compared with the element itself, so setActive() is called on a change only.
  if (banner_ && banner_->activeSelf() != sdk.bannerShown()) banner_->setActive(sdk.bannerShown());
  const std::string& toast = sdk.toastText();
  // An expired toast arrives here as an empty string, which hides the bar. Repeating the text
  // already on show changes nothing.
  if (toast_ && toast != shownToast_) {
    shownToast_ = toast;
    toast_->setActive(!toast.empty());
    if (toastText_) toastText_->setText(toast);
  }
}

}  // namespace sl
