// Tap pickup through the camera ray, stacking into the hotbar, selection and the held model.
#include "support/param_name.h"
#include "weapons_fixture.h"

#include "platform/render/icon_painter.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_rect.h"

namespace ef {
namespace {

using test::WeaponsTest;

// Puts items in the player's view, taps the middle of the screen and reads what reached the
// hotbar. A finger's landing casts a ray from the camera; an item that is near enough and at rest
// goes onto a matching stack with room, or else into the lowest empty slot, and the slot's label,
// icon and held model follow. Tests that need a hotbar already in use write its slots with fill,
// which bypasses pickup, and then call slot_sec and nesne_kullan where a selection matters.
class Hotbar : public WeaponsTest {
 protected:
  void SetUp() override { load(2); }
  // The item's near face at `d` along the view (the grenade's box is 0.18 deep).
  GameObject* grenade_at(float d) { return item("grenade", ahead(d + 0.09f)); }
};

struct Reach {
  float distance;
  bool taken;
  bool far_notice;
};

class PickupReach : public Hotbar, public ::testing::WithParamInterface<Reach> {};

TEST_P(PickupReach, TakenWithinEightNoticedUpToTwentyFour) {
  const Reach r = GetParam();
  // A taken item is destroyed, so the Ref turning null is the proof that it left the world.
  Ref<GameObject> g = grenade_at(r.distance);
  tap();
  EXPECT_EQ(slot(0).slot_dolu, r.taken);
  EXPECT_EQ(g.get() == nullptr, r.taken);
  EXPECT_EQ(shown(hands_->item_uzak), r.far_notice);
  if (r.far_notice) {
    seconds(1.1f);
    EXPECT_FALSE(shown(hands_->item_uzak));
  }
}

// The cases bracket both limits: 7.9 is taken, 8.1 and 23.9 only bring the notice, and 24.3 brings
// nothing at all.
INSTANTIATE_TEST_SUITE_P(Distances, PickupReach,
                         ::testing::Values(Reach{3.0f, true, false}, Reach{7.9f, true, false}, Reach{8.1f, false, true},
                                           Reach{23.9f, false, true}, Reach{24.3f, false, false}),
                         [](const auto& info) { return ef::test::param_name(info.param.distance) + "m"; });

TEST_F(Hotbar, AMovingItemIsLeftAlone) {
  GameObject* g = grenade_at(4.0f);
  // At 3 units per second it moves 0.05 in a frame, so it is still under the finger when the tap
  // lands and only its motion can rule it out.
  g->get_component<Rigidbody>()->set_velocity({3.0f, 0, 0});
  tap();
  EXPECT_FALSE(slot(0).slot_dolu);
}

TEST_F(Hotbar, OnlyTheNewestFingerIsLookedAt) {
  grenade_at(4.0f);
  // Two fingers land together: the older on the item, the newer on the sky above it.
  engine().input().touch_down(1, {640, 360});
  // Screen y grows upward, so 700 is above the item at the centre, 360.
  engine().input().touch_down(2, {640, 700});
  frames(1);
  EXPECT_FALSE(slot(0).slot_dolu);
}

// Only a finger's first frame picks: a look drag that comes to rest on an item takes nothing.
TEST_F(Hotbar, AFingerThatLandedElsewhereTakesNothing) {
  grenade_at(4.0f);
  engine().input().touch_down(1, {640, 700});
  frames(1);
  engine().input().touch_move(1, {640, 360});
  frames(3);
  engine().input().touch_up(1);
  frames(1);
  EXPECT_FALSE(slot(0).slot_dolu);
}

TEST_F(Hotbar, APauseTakesNothing) {
  grenade_at(4.0f);
  level_->oyun_durdur();
  // Only a landing: lifting the finger would press the pause menu's button under it.
  engine().input().touch_down(1, {640, 360});
  frames(1);
  EXPECT_FALSE(slot(0).slot_dolu);
}

TEST_F(Hotbar, FirstPickupBecomesTheHeldSelectedItem) {
  grenade_at(4.0f);
  tap();
  const int grenade = 2;
  EXPECT_EQ(slot(0).item_id, grenade);
  EXPECT_EQ(slot(0).item_tipi, "patlayici");
  EXPECT_EQ(slot(0).item_sayisi, 1);
  EXPECT_EQ(hands_->hotbar_textler[0]->text, "1");
  EXPECT_EQ(hands_->hotbar_sembolleri[0]->sprite, "icon_grenade");
  // Nothing was selected before, so the pickup selects its own slot and shows the model; a filled
  // selection would have been kept.
  EXPECT_EQ(hands_->secili_hotbar, 0);
  EXPECT_TRUE(shown(hands_->isaret));
  EXPECT_TRUE(shown(hands_->nesneler[grenade]));
  EXPECT_TRUE(shown(hands_->saldiri_butonlari));
  EXPECT_TRUE(shown(hands_->crosshair));
  EXPECT_TRUE(hands_->ses->is_playing());
}

TEST_F(Hotbar, StackingWinsOverAnEarlierEmptySlot) {
  // Slots 0 to 2 are empty and come first, yet the grenade must join the stack in slot 3.
  fill(3, 2, 1, "patlayici");
  grenade_at(4.0f);
  tap();
  EXPECT_FALSE(slot(0).slot_dolu);
  EXPECT_EQ(slot(3).item_sayisi, 2);
  EXPECT_EQ(hands_->hotbar_textler[3]->text, "2");
}

TEST_F(Hotbar, AFullStackIsPassedOverForTheLowestEmptySlot) {
  fill(0, 0, 1);
  fill(1, 2, 4, "patlayici");  // grenades stack to 4
  // Leaves slots 2 and 4 empty, so that the lower one has to be chosen.
  fill(3, 1, 1);
  grenade_at(4.0f);
  tap();
  EXPECT_EQ(slot(1).item_sayisi, 4);
  EXPECT_TRUE(slot(2).slot_dolu);
  EXPECT_EQ(slot(2).item_id, 2);
  EXPECT_EQ(slot(2).item_sayisi, 1);
}

TEST_F(Hotbar, AFilledSelectionStaysAndItsModelIsShownAgain) {
  fill(0, 0, 1);
  hands_->slot_sec(0);
  hands_->nesne_kullan(0);
  // The grenade is stored in another slot, while the hand must go on showing item 0.
  grenade_at(4.0f);
  tap();
  EXPECT_EQ(hands_->secili_hotbar, 0);
  EXPECT_TRUE(shown(hands_->nesneler[0]));
  EXPECT_FALSE(shown(hands_->nesneler[2]));
}

TEST_F(Hotbar, AFullHotbarSaysSoAndLeavesTheItem) {
  for (int i = 0; i < 5; ++i) fill(i, 0, 3);  // axes, full stacks
  Ref<GameObject> g = grenade_at(4.0f);
  tap();
  EXPECT_TRUE(shown(hands_->yer_yok));
  EXPECT_NE(g.get(), nullptr);
  seconds(1.1f);
  EXPECT_FALSE(shown(hands_->yer_yok));
}

TEST_F(Hotbar, EmptySlotsCannotBeSelectedOrHeld) {
  fill(1, 5, 1, "flare");
  hands_->slot_sec(1);
  hands_->nesne_kullan(1);
  // Slot 0 is empty, so both calls must change nothing: the selection stays at 1 and item 5 stays
  // in the hand.
  hands_->slot_sec(0);
  hands_->nesne_kullan(0);
  EXPECT_EQ(hands_->secili_hotbar, 1);
  EXPECT_TRUE(shown(hands_->nesneler[5]));
}

TEST_F(Hotbar, OtherItemTypesShowOnlyTheCrosshair) {
  // A type that is no weapon: the attack buttons stay hidden, where the grenade's type showed
  // them.
  fill(2, 1, 1, "trinket");
  hands_->nesne_kullan(2);
  EXPECT_FALSE(shown(hands_->saldiri_butonlari));
  EXPECT_TRUE(shown(hands_->crosshair));
}

TEST_F(Hotbar, SlotControlsSelectAndHoldThroughTheirBindings) {
  fill(2, 0, 1);
  GameObject* slot_widget = hands_->hotbar_slot_transformlar[2].get();
  // Pressing the widget runs the bindings stored in the level, so this also fails if the slot's
  // button is wired to the wrong index.
  ASSERT_TRUE(slot_widget->get_component<Button>()->press());
  EXPECT_EQ(hands_->secili_hotbar, 2);
  EXPECT_TRUE(shown(hands_->nesneler[0]));
  EXPECT_EQ(hands_->isaret->get_component<UiRect>()->anchored_position,
            slot_widget->get_component<UiRect>()->anchored_position);
}

TEST_F(Hotbar, EveryItemKindHasAPaintedIconAndTheEmptySlotShowsNone) {
  ASSERT_EQ(hands_->item_ikonlari.size(), static_cast<size_t>(hands_->nesne_sayisi));
  for (const std::string& icon : hands_->item_ikonlari) {
    const auto px = paint_icon(icon, 32);
    ASSERT_EQ(px.size(), 32u * 32u * 4u) << icon;
    int opaque = 0;
    // Four bytes a pixel with alpha last, hence the start at 3. More than 60 of the 1024 pixels
    // must be mostly opaque, which a blank icon would not reach.
    for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] > 128;
    EXPECT_GT(opaque, 60) << icon;
  }
  const auto empty = paint_icon(hands_->bos_ikon, 32);
  // Without this an empty buffer would skip the loop below and pass unchecked.
  ASSERT_FALSE(empty.empty());
  for (size_t i = 3; i < empty.size(); i += 4) ASSERT_EQ(empty[i], 0);
}

}  // namespace
}  // namespace ef
