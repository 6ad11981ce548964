#pragma once

#include "Platform/Calvex/Calvex.h"

namespace TouchGame
{
// One named placement of the offer client: its content is requested, then shown once the bridge reports it
// ready. Made only by OfferClient.CreatePlacement.
class OfferPlacement : public calvex::MObject
{
    CALVEX_CLASS(OfferPlacement, calvex::MObject);

public:
    calvex::Ref<calvex::String> name;

    calvex::Ref<calvex::String> GetName() const { return name; }
    void Request();
    void Show();
    bool IsContentReady();
};
} // namespace TouchGame
