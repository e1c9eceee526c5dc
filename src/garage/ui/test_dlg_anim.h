// TestDlgAnim: a debug overlay with two buttons, "Show <panel>" and "Hide
// <panel>", to replay a panel's animations while tuning its clips and delays.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

class BaseUI;
namespace sl {
class Text;
}

class TestDlgAnim : public sl::Component {
 public:
  // Fields: "testDlg" (path of the panel).
  void readFields(sl::FieldReader& r) override;

  sl::Ref<BaseUI> testDlg;

 protected:
  void start() override;
  void update() override;

 private:
  sl::Text* addButton(const char* name, float top, void (*press)(BaseUI&));
  sl::Ref<sl::SceneObject> overlay_;
  sl::Ref<sl::Text> showLabel_, hideLabel_;
};
