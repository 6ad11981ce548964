#pragma once

#include "Platform/NetKitLinux/LightweightDatabase.h"
#include "Samples/Check/NetPeerServices.h"

#include <mutex>
#include <vector>

// The master server: keeps the rows hosts register (76 without a row ID
// makes a row and answers 200 with its ID; with one, updates that host's own
// row), removes a host's own row (77), and answers a query (75) for a table
// it has with the table (78): per row four cells of its own (row ID, the
// host's address, its GUID, the time), the host's cells 0 to 6, a "GUID"
// text and the host's comment; 79 for a table it has none of, 80 when the
// password flag is set. Tests and checks can make it redirect (201) or send
// a text (202).
class MasterServerStandIn : public ServiceStandIn
{
public:
    ~MasterServerStandIn() override { Stop(); }
    struct Counts
    {
        uint32_t registrations = 0; // rows made
        uint32_t updates = 0;       // rows updated
        uint32_t queries = 0;
        uint32_t removals = 0;
    };
    Counts GetCounts() const;
    // The cells of the last row a host sent.
    std::vector<netkit::TableCell> LastCells() const;
    void Redirect(const netkit::SystemAddress& to, const netkit::SystemAddress& master,
                  const netkit::SystemAddress& facilitator);
    void SendText(const netkit::SystemAddress& to, const std::string& text);
    // Closes every link, telling the other side (which hears 19).
    void DropAll();

protected:
    void Handle(const netkit::Packet& packet) override;

private:
    struct Row
    {
        std::string table;
        netkit::SystemAddress owner;
        uint64_t guid = 0;
        uint32_t rowID = 0;
        std::vector<netkit::TableCell> cells;
    };
    void Update(const netkit::Packet& packet, netkit::BitStream& in);
    void Query(const netkit::Packet& packet, netkit::BitStream& in);
    void Remove(const netkit::Packet& packet, netkit::BitStream& in);

    mutable std::mutex m_Mutex; // guards everything below
    std::vector<Row> m_Rows;
    uint32_t m_NextRowID = 1;
    Counts m_Counts;
    std::vector<netkit::TableCell> m_LastCells;
};
