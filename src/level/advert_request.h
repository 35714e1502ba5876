#pragma once
// Reaches the advert controller through the object tagged "reklam_objesi", typed. Without one
// (a scene built without it) the request does nothing and the log says so once a run.
namespace ef {
class Engine;
class reklam_kontrol;
reklam_kontrol* advert_controller(Engine& engine);
}  // namespace ef
