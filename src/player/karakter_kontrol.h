/*
 * Holds the player's motion and health in public fields, which bind() registers and other
 * components can read. Frames enter through update(), damage through hasar_al(), and the way back
 * from death is respawn() followed by dewamke().
 */
#pragma once
// The player: walking by stick, touch look on the right half of the screen, gravity, footsteps,
// pushing corpses, recoil; health, damage, death, revive and damage protection.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/input/input_state.h"
#include "platform/scene_physics/character_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace ef {

class oyun_ici_kontrol;

class karakter_kontrol : public Component {
 public:
  static void bind(TypeBuilder<karakter_kontrol>& b);

  // Movement and look.
  glm::vec2 fark{0.0f};
  // Yaw of the latest turn only, in degrees; it does not add up.
  float yatay_kayma = 0.0f;
  // Pitch in degrees, accumulated by drags and recoil and kept between min and max.
  float dikey_kayma = 0.0f;
  float hassasiyet = 25.0f;
  float max = 80.0f;
  float min = -80.0f;
  // The right-half touch picked last; it outlives its frame.
  Touch dokunma;
  glm::vec3 vec{0.0f};
  glm::vec3 velocity{0.0f};
  float horizontal = 0.0f;
  float vertical = 0.0f;
  float hiz = 6.0f;
  Ref<CharacterController> kontrol;
  int32_t m_layer = 1;
  float itme_gucu = 4.0f;
  // The speed move() uses, copied from hiz by start().
  float gecerli_hiz = 0.0f;
  Ref<GameObject> kamera;
  bool yerde = false;
  // True when look() found neither of the last two touches on the right half.
  bool solda = false;
  Ref<AudioSource> ses;
  Ref<oyun_ici_kontrol> durdurma_kontrol;

  // Health.
  float can = 100.0f;
  // Hits since health was last restored; sets the tint's opacity.
  float hasar_alma_sayisi = 0.0f;
  // Seconds from the fatal hit to the death panel.
  float bekleme = 0.25f;
  glm::vec4 renk{1.0f, 1.0f, 1.0f, 1.0f};
  bool siyah = false;
  Ref<GameObject> hasar_menu;
  Ref<GameObject> geberme_menu;
  Ref<GameObject> reklam_arayuz;
  Ref<GameObject> reklam_info;
  Ref<Image> can_bari;
  Ref<Button> can_alma_butonu;
  // Permission for one refill, cleared by can_doldur().
  bool full = false;
  int32_t geberme_sayisi = 0;
  int32_t yuklenemedi = 0;
  int32_t hata = 0;
  // Set by the first death that reaches its panel.
  bool reklam_cikti = false;
  bool died = false;
  bool respawn_protection = false;
  Ref<Text> protection_timer;
  Ref<AudioSource> hasar_sesi;  // optional: the cry of every hit that lands

  void start() override;
  void update() override;
  void on_controller_hit(const ControllerHitInfo& hit) override;

  void hassasiyet_ayarla();
  void apply_recoil(float recoil);

  bool dead() const { return died; }
  void hasar_al(int32_t alinan_hasar);
  void can_doldur();
  void reklam_odul(int32_t sfr);
  void respawn(int32_t sfr);
  void reklam_yuklenemedi();
  void max_reklam();
  void dewamke();

 private:
  void look();
  void turn(glm::vec2 movement, float dt);
  void move();
  void apply_pitch();
  Sequence bitir();
  Sequence remove_respawn_protection();
};

}  // namespace ef
