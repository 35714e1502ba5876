/*
 * Fills a type registry with the engine's built-in component classes, each under a fixed text
 * name. The class headers are included here because bind is instantiated on each class. Nothing
 * registers itself: a caller has to pass in the registry to fill.
 */
#include "platform/core/engine_components.h"

#include "platform/anim/animator.h"
#include "platform/core/audio_source.h"
#include "platform/core/camera.h"
#include "platform/core/environment.h"
#include "platform/core/light.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/scene_switch.h"
#include "platform/core/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/hit_marker.h"
#include "platform/ui/menu_sound.h"
#include "platform/ui/modal_panel.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace ef {

// Each string is written out separately from its class, so renaming a class leaves its registered
// name as it was. Another built-in type needs its header above and a line here.
void register_engine_components(TypeRegistry& r) {
  r.bind<UiRect>("UiRect");
  r.bind<Canvas>("Canvas");
  r.bind<CanvasGroup>("CanvasGroup");
  r.bind<ModalPanel>("ModalPanel");
  r.bind<HitMarker>("HitMarker");
  r.bind<MenuSound>("MenuSound");
  r.bind<Text>("Text");
  r.bind<Image>("Image");
  r.bind<RawImage>("RawImage");
  r.bind<Button>("Button");
  r.bind<Slider>("Slider");
  r.bind<AudioSource>("AudioSource");
  r.bind<Animator>("Animator");
  r.bind<Joystick>("Joystick");
  r.bind<SceneSwitch>("SceneSwitch");
  r.bind<Camera>("Camera");
  r.bind<Light>("Light");
  r.bind<Environment>("Environment");
  r.bind<MeshRenderer>("MeshRenderer");
}

}  // namespace ef
