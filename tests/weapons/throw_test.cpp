// Throwing the held item: the sight ray, the copy and its kind, the stack and the hand's recovery.
#include "weapons_fixture.h"

#include "explosives/firlatilan_silah_kodu.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace ef {
namespace {

using test::WeaponsTest;

// Each value is an item id: fill() writes it to a slot's item_id, and the tests use the same
// number as an index into nesneler and firlatma_noktalari.
constexpr int kAxe = 0, kGrenade = 2, kTorch = 5;

class Throw : public WeaponsTest {
 protected:
  void SetUp() override {
    load(2);
    // Something to aim at, well within 350.
    wall(ahead(30.0f), {20, 20, 1});
  }
  // The slot has to be filled first, so every test calls fill() before hold().
  void hold(int i) {
    hands_->slot_sec(i);
    hands_->nesne_kullan(i);
  }
  // A refused throw leaves this at the previous copy, so compare pointers to tell whether a new
  // one was made.
  GameObject* thrown() const { return hands_->firlatilan.get(); }
};

TEST_F(Throw, NothingInSightMeansNoThrow) {
  fill(0, kAxe, 2);
  hold(0);
  // The steep pitch takes the sight ray off the wall from SetUp, whose top is only 10 units above
  // its centre at 30 units away.
  camera()->set_local_euler_angles({85, 0, 0});  // open sky
  hands_->firlat();
  EXPECT_EQ(thrown(), nullptr);
  EXPECT_EQ(slot(0).item_sayisi, 2);
  EXPECT_TRUE(hands_->hazir);
}

TEST_F(Throw, AMeleeWeaponLeavesFromItsThrowPointLiveAndAlongTheView) {
  fill(0, kAxe, 2);
  hold(0);
  hands_->firlat();
  ASSERT_NE(thrown(), nullptr);
  EXPECT_EQ(thrown()->name(), "thrown_axe");
  // Measured before any frame runs, since physics would then carry the copy away from the point.
  EXPECT_LT(glm::length(thrown()->position() - hands_->firlatma_noktalari[kAxe]->position()), 1e-4f);
  EXPECT_TRUE(thrown()->get_component<firlatilan_silah_kodu>()->tehlikeli);
  EXPECT_EQ(thrown()->tag(), "env_nesne");  // pickable again once it rests
  frames(2);
  const glm::vec3 v = thrown()->get_component<Rigidbody>()->velocity();
  EXPECT_GT(glm::dot(v, camera()->forward()), 5.0f);
  EXPECT_EQ(slot(0).item_sayisi, 1);
  EXPECT_EQ(hands_->hotbar_textler[0]->text, "1");
}

TEST_F(Throw, TheHandRecoversInHalfASecond) {
  fill(0, kAxe, 3);
  hold(0);
  hands_->firlat();
  GameObject* first = thrown();
  EXPECT_FALSE(shown(hands_->nesneler[kAxe]));
  seconds(0.4f);
  hands_->firlat();  // ignored
  EXPECT_EQ(thrown(), first);
  EXPECT_EQ(slot(0).item_sayisi, 2);
  // At 60 frames a second the first wait is 24 frames and this one 9, so 33 have passed, just over
  // the 30 that make half a second.
  seconds(0.15f);
  EXPECT_TRUE(hands_->hazir);
  EXPECT_TRUE(shown(hands_->nesneler[kAxe]));
}

// Slot 1 is used rather than 0 so that a selection that stays put differs from one reset to the
// first slot.
TEST_F(Throw, TheLastOfTheOnlyStackEmptiesTheHand) {
  fill(1, kAxe, 1);
  hold(1);
  hands_->firlat();
  EXPECT_FALSE(slot(1).slot_dolu);
  EXPECT_EQ(slot(1).item_sayisi, 0);
  EXPECT_EQ(hands_->hotbar_sembolleri[1]->sprite, hands_->bos_ikon);
  EXPECT_EQ(hands_->hotbar_textler[1]->text, "");
  EXPECT_FALSE(shown(hands_->isaret));
  EXPECT_FALSE(shown(hands_->saldiri_butonlari));
  EXPECT_FALSE(shown(hands_->crosshair));
  seconds(0.6f);
  EXPECT_FALSE(shown(hands_->nesneler[kAxe]));
  EXPECT_EQ(hands_->secili_hotbar, 1);
}

// Slots 0 and 2 stay empty, so the selection must skip them to land on 3. The new item appears
// only once the hand has recovered.
TEST_F(Throw, TheLastOfAStackMovesTheSelectionToTheFirstFilledSlot) {
  fill(1, kAxe, 1);
  fill(3, kTorch, 2, "flare");
  hold(1);
  hands_->firlat();
  EXPECT_EQ(hands_->secili_hotbar, 3);
  EXPECT_TRUE(shown(hands_->isaret));
  EXPECT_FALSE(shown(hands_->nesneler[kTorch]));
  seconds(0.55f);
  EXPECT_TRUE(shown(hands_->nesneler[kTorch]));
}

TEST_F(Throw, AnExplosiveComesFromItsBombTemplateAtItsItemsThrowPoint) {
  // The two 2s differ in meaning: kGrenade is the item id that picks the throw point, while the
  // last argument is the bomba_id that picks the template.
  fill(0, kGrenade, 2, "patlayici", 2);  // bomb 2 is the sticky bomb
  hold(0);
  hands_->firlat();
  ASSERT_NE(thrown(), nullptr);
  EXPECT_EQ(thrown()->name(), "bomb_sticky");
  EXPECT_LT(glm::length(thrown()->position() - hands_->firlatma_noktalari[kGrenade]->position()), 1e-4f);
}

TEST_F(Throw, ATorchIsLitAndNoLongerPickable) {
  fill(0, kTorch, 1, "flare");
  hold(0);
  hands_->firlat();
  ASSERT_NE(thrown(), nullptr);
  EXPECT_TRUE(thrown()->child(0)->active_self());
  EXPECT_EQ(thrown()->tag(), "Untagged");
}

// The throw point is held well ahead of the eye: right up against a closed door it lies beyond
// it, yet nothing thrown may pass through the door it was thrown at.
class ThrowFlushAgainstADoor : public Throw, public ::testing::WithParamInterface<int> {};

TEST_P(ThrowFlushAgainstADoor, StaysOnThisSideUnlessTheDoorBreaks) {
  const int kind = GetParam();
  glm::vec3 ahead = camera()->forward();
  ahead.y = 0.0f;
  ahead = glm::normalize(ahead);
  const glm::vec3 feet = player_->position();
  const float face = 0.5f;
  // The door's centre lies 0.15 beyond its near face, so the face is 0.5 from the feet along the
  // flattened view direction.
  GameObject* door = engine().instantiate("door", feet + ahead * (face + 0.15f), glm::quatLookAt(-ahead, glm::vec3(0, 1, 0)));
  frames(2);
  fill(0, kind, 2, kind == kTorch ? "flare" : "yakin_dovus");
  hold(0);
  hands_->firlat();
  ASSERT_NE(thrown(), nullptr);
  // The copy must already start on the near side, before physics has had a frame to stop it.
  EXPECT_LT(glm::dot(thrown()->position() - feet, ahead), face);
  frames(60);
  // An inactive first child counts as a broken door, and then the copy may pass.
  if (door->child(0)->active_self()) EXPECT_LT(glm::dot(thrown()->position() - feet, ahead), face) << "through the door";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ThrowFlushAgainstADoor, ::testing::Values(kAxe, kTorch),
                         [](const auto& info) { return info.param == kAxe ? "Axe" : "Torch"; });

TEST_F(Throw, TheMenuControlReadiesTheHandAtOnce) {
  fill(0, kAxe, 3);
  hold(0);
  hands_->firlat();
  hands_->menu_bug_fix();
  hands_->firlat();
  // Going from 3 to 1 proves both throws counted, although no frame ran between them.
  EXPECT_EQ(slot(0).item_sayisi, 1);
}

TEST_F(Throw, TheAttackControlThrowsInALevelWithoutAGun) {
  EXPECT_TRUE(hands_->bullets.empty());
  fill(0, kAxe, 2);
  hold(0);
  ASSERT_TRUE(level_->attack_butonlari->child(0)->get_component<Button>()->press());
  EXPECT_EQ(slot(0).item_sayisi, 1);
}

}  // namespace
}  // namespace ef
