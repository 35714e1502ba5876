#pragma once
// Sits on the root of a house advert the simulated network draws; its close control calls
// `close`, which hands the tap to the network.
#include "platform/core/component.h"

namespace ef {

class SimulatedAdNetwork;

class HouseAdvert : public Component {
 public:
  void close();
  void set_network(SimulatedAdNetwork* network) { network_ = network; }

 private:
  SimulatedAdNetwork* network_ = nullptr;  // not owned; cleared when the network goes
};

}  // namespace ef
