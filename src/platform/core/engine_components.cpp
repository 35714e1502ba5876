#include "platform/core/engine_components.h"

#include "platform/anim/animator.h"
#include "platform/core/audio_source.h"
#include "platform/core/camera.h"
#include "platform/core/scene_switch.h"
#include "platform/core/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/modal_panel.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace ef {

void register_engine_components(TypeRegistry& r) {
  r.add<UiRect>("UiRect")
      .field("anchor_min", &UiRect::anchor_min)
      .field("anchor_max", &UiRect::anchor_max)
      .field("pivot", &UiRect::pivot)
      .field("anchored_position", &UiRect::anchored_position)
      .field("size", &UiRect::size);
  r.add<Canvas>("Canvas")
      .field("reference_resolution", &Canvas::reference_resolution)
      .field("match_width_or_height", &Canvas::match_width_or_height)
      .field("sort_order", &Canvas::sort_order);
  r.add<CanvasGroup>("CanvasGroup").field("alpha", &CanvasGroup::alpha);
  r.bind<ModalPanel>("ModalPanel");
  r.add<Text>("Text")
      .field("text", &Text::text)
      .field("font_size", &Text::font_size)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("bold", &Text::bold);
  r.add<Image>("Image")
      .field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .property("fill_amount", &Image::fill_amount, &Image::set_fill_amount)
      .field("fill_method", &Image::fill_method)
      .field("raycast_target", &Image::raycast_target);
  r.add<RawImage>("RawImage").field("color", &RawImage::color).field("raycast_target", &RawImage::raycast_target);
  r.add<Button>("Button")
      .field("interactable", &Button::interactable)
      .field("on_click", &Button::on_click)
      .field("disabled_tint", &Button::disabled_tint)
      .operation("press", [](Button& b) { b.press(); });
  r.add<Slider>("Slider")
      .field("min_value", &Slider::min_value)
      .field("max_value", &Slider::max_value)
      .field("whole_numbers", &Slider::whole_numbers)
      .field("value", &Slider::value)
      .field("interactable", &Slider::interactable)
      .field("on_value_changed", &Slider::on_value_changed)
      .operation("user_set_value", &Slider::user_set_value);
  r.add<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("play_on_awake", &AudioSource::play_on_awake)
      .field("volume", &AudioSource::volume)
      .field("mute", &AudioSource::mute)
      .property("is_playing", &AudioSource::is_playing)
      .operation("play", &AudioSource::play)
      .operation("stop", &AudioSource::stop);
  r.add<Animator>("Animator")
      .field("controller", &Animator::controller)
      .field("always_animate", &Animator::always_animate)
      .field("update_mode", &Animator::update_mode)
      .property("state", &Animator::state)
      .property("normalized_time", &Animator::normalized_time)
      .property("last_trigger", &Animator::last_trigger)
      .property("trigger_count", &Animator::trigger_count)
      .operation("set_trigger", &Animator::set_trigger);
  r.add<Joystick>("Joystick").field("dead_zone", &Joystick::dead_zone).field("travel", &Joystick::travel);
  r.add<SceneSwitch>("SceneSwitch").operation("load_index", &SceneSwitch::load_index);
  r.add<Camera>("Camera")
      .field("field_of_view", &Camera::field_of_view)
      .field("near_clip", &Camera::near_clip)
      .field("far_clip", &Camera::far_clip)
      .field("main", &Camera::main);
  r.add<Light>("Light").field("color", &Light::color).field("intensity", &Light::intensity).field("shadows", &Light::shadows);
  r.add<Environment>("Environment")
      .field("ambient", &Environment::ambient)
      .field("sky_top", &Environment::sky_top)
      .field("sky_horizon", &Environment::sky_horizon)
      .field("fog_color", &Environment::fog_color)
      .field("fog_start", &Environment::fog_start)
      .field("fog_end", &Environment::fog_end);
  r.add<MeshRenderer>("MeshRenderer")
      .field("mesh", &MeshRenderer::mesh)
      .field("color", &MeshRenderer::color)
      .field("texture", &MeshRenderer::texture)
      .field("cast_shadows", &MeshRenderer::cast_shadows)
      .field("unlit", &MeshRenderer::unlit);
}

}  // namespace ef
