#pragma once
// Starts SDL's video layer before the game starts any worker thread, and quits it at the end.
// Without a session bus, SDL's video start-up forks a D-Bus helper whose child allocates before
// it execs: a lock another thread held at the fork stays held in the child, and the game waited
// for that child for ever. The window's own start-up then finds the layer ready.
namespace ef {

class VideoStart {
 public:
  // Does nothing without a display: the window reports that in its own words.
  VideoStart();
  ~VideoStart();

  VideoStart(const VideoStart&) = delete;
  VideoStart& operator=(const VideoStart&) = delete;

  bool started() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace ef
