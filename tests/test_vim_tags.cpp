// Tags and categories through the web-services client and the endpoint's tagging REST API, checked against what the
// tagging service itself answers over a REST session of the test's own (curl); a vCenter's REST answers (an expired
// session, failures in its error shape) against a loopback responder.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "Endpoint.h"
#include "Responder.h"
#include "TestSupport.h"

using namespace visdktest;
using Json = nlohmann::json;
using VMInfoStructs::SInventoryInfo;
using VMInfoStructs::SVMInfo;

namespace {

// The tagging service asked over its own REST session, never through the client under test.
class RestSide {
public:
    RestSide()
    {
        const Endpoint& e = Endpoint::Get();
        m_session = Send("POST", "/com/vmware/cis/session", "", "-u '" + e.user + ":" + e.password + "'")["value"];
    }
    ~RestSide() { Send("DELETE", "/com/vmware/cis/session"); }
    Json Send(const std::string& method, const std::string& path, const std::string& body = "", const std::string& extra = "")
    {
        const Endpoint& e = Endpoint::Get();
        return Json::parse(Curl("-X " + method + " -H 'Content-Type: application/json' " + extra +
                                    (m_session.empty() ? "" : " -H 'vmware-api-session-id: " + m_session + "'") + " '" +
                                    e.url.substr(0, e.url.rfind("/sdk")) + "/rest" + path + "'",
                                body),
                           nullptr, false);
    }
    std::string Category(const std::string& name)
    {
        return Send("POST", "/com/vmware/cis/tagging/category",
                    Json{{"create_spec", {{"name", name}, {"cardinality", "MULTIPLE"}, {"associable_types", {"VirtualMachine"}}}}}.dump())["value"];
    }
    std::string Tag(const std::string& category, const std::string& name)
    {
        return Send("POST", "/com/vmware/cis/tagging/tag", Json{{"create_spec", {{"name", name}, {"category_id", category}}}}.dump())["value"];
    }
    static Json Object(const std::string& moref) { return {{"type", "VirtualMachine"}, {"id", moref}}; }
    void Attach(const std::string& tag, const std::string& moref)
    {
        Send("POST", "/com/vmware/cis/tagging/tag-association/id:" + tag + "?~action=attach", Json{{"object_id", Object(moref)}}.dump());
    }
    std::set<std::string> Attached(const std::string& moref)
    {
        Json ids = Send("POST", "/com/vmware/cis/tagging/tag-association?~action=list-attached-tags", Json{{"object_id", Object(moref)}}.dump())["value"];
        return ids.is_array() ? ids.get<std::set<std::string>>() : std::set<std::string>();
    }

private:
    std::string m_session;
};

class VimTags : public ::testing::Test {
protected:
    void SetUp() override
    {
        TrustEndpoint();
        bridge = EndpointBridge();
        backup = rest.Category("visdk-backup");
        env = rest.Category("visdk-env");
        gold = rest.Tag(backup, "gold");
        silver = rest.Tag(backup, "silver");
        envGold = rest.Tag(env, "gold");
        for (const char* name : {"DC0_C0_RP0_VM0", "DC0_C0_RP0_VM1", "DC0_H0_VM0", "DC0_H0_VM1"})
            vms[name] = server.Moref("VirtualMachine", name);
    }
    // Deleting a category deletes its tags and their associations.
    void TearDown() override
    {
        rest.Send("DELETE", "/com/vmware/cis/tagging/category/id:" + backup);
        rest.Send("DELETE", "/com/vmware/cis/tagging/category/id:" + env);
    }
    static SInventoryInfo Named(const std::string& name, const std::string& category)
    {
        SInventoryInfo tag;
        tag.strName = name;
        tag.children.resize(1);
        tag.children[0].strName = category;
        return tag;
    }
    static std::set<std::string> Names(const std::vector<SVMInfo>& list)
    {
        std::set<std::string> names;
        for (const SVMInfo& v : list)
            names.insert(v.strName);
        return names;
    }
    RawSoap server;
    RestSide rest;
    std::unique_ptr<VISDKCppBridge::CVISDKCppBridge> bridge;
    std::string backup, env, gold, silver, envGold;
    std::map<std::string, std::string> vms;
};

TEST_F(VimTags, AttachedTagsAreTheTaggingServices)
{
    const std::string vm = "DC0_C0_RP0_VM0", moref = vms[vm];
    SInventoryInfo byId;
    byId.strGUID = silver;
    // By name within a category named by name, and by id; the other category's "gold" stays off.
    std::vector<SInventoryInfo> tags = {Named("gold", "visdk-backup"), byId};
    ASSERT_EQ(bridge->AttachTagsToVM(vm, tags), 1) << bridge->GetLastErrorString();
    EXPECT_EQ(rest.Attached(moref), (std::set<std::string>{gold, silver}));
    ASSERT_EQ(bridge->AttachTagsToVM(moref, tags), 1) << "attached already: " << bridge->GetLastErrorString();
    tags = {Named("gold", env)};
    ASSERT_EQ(bridge->AttachTagsToVM(vm, tags), 1) << "a category named by id: " << bridge->GetLastErrorString();
    EXPECT_EQ(rest.Attached(moref), (std::set<std::string>{gold, silver, envGold}));

    std::vector<SInventoryInfo> read;
    ASSERT_EQ(bridge->GetTagsForVM(vm, read), 1) << bridge->GetLastErrorString();
    std::set<std::string> seen;
    for (const SInventoryInfo& t : read) {
        ASSERT_EQ(t.children.size(), 1u) << t.strName;
        seen.insert(t.strName + "|" + t.strGUID + "|" + t.children[0].strName + "|" + t.children[0].strGUID);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"gold|" + gold + "|visdk-backup|" + backup, "silver|" + silver + "|visdk-backup|" + backup,
                                           "gold|" + envGold + "|visdk-env|" + env}));
    read.resize(3);
    ASSERT_EQ(bridge->GetTagsForVM("DC0_H0_VM1", read), 1) << bridge->GetLastErrorString();
    EXPECT_TRUE(read.empty());

    // All or none: one unknown tag attaches nothing.
    tags = {Named("silver", "visdk-backup"), Named("bronze", "visdk-backup")};
    EXPECT_EQ(bridge->AttachTagsToVM("DC0_H0_VM1", tags), 0);
    EXPECT_EQ(bridge->GetLastErrorString(), "The tag 'bronze' was not found.");
    tags = {Named("gold", "visdk-nothing")};
    EXPECT_EQ(bridge->AttachTagsToVM("DC0_H0_VM1", tags), 0);
    EXPECT_EQ(bridge->GetLastErrorString(), "The tag 'gold' was not found.");
    EXPECT_TRUE(rest.Attached(vms["DC0_H0_VM1"]).empty());
    tags.clear();
    EXPECT_EQ(bridge->AttachTagsToVM("DC0_H0_VM1", tags), 1) << bridge->GetLastErrorString();
    EXPECT_EQ(bridge->AttachTagsToVM("no-such-vm", tags), 0);
    EXPECT_EQ(bridge->GetLastErrorString(), "Virtual machine 'no-such-vm' was not found.");

    // A new SOAP session makes a new REST session too.
    ASSERT_EQ(bridge->Disconnect(), 1);
    ASSERT_EQ(bridge->Connect(Endpoint::Get().url, Endpoint::Get().user, Endpoint::Get().password), 1);
    ASSERT_EQ(bridge->GetTagsForVM(vm, read), 1) << bridge->GetLastErrorString();
    EXPECT_EQ(read.size(), 3u);
}

TEST_F(VimTags, VmsAreListedByTagAndByCategory)
{
    rest.Attach(gold, vms["DC0_C0_RP0_VM0"]);
    rest.Attach(gold, vms["DC0_C0_RP0_VM1"]);
    rest.Attach(silver, vms["DC0_H0_VM0"]);
    rest.Attach(envGold, vms["DC0_H0_VM1"]);
    const struct {
        const char* what;
        std::function<int(std::vector<SVMInfo>&)> call;
        std::set<std::string> expected;
    } cases[] = {
        {"tag by name in a category", [&](auto& out) { return bridge->GetVMInfoListForTag("gold", "visdk-backup", 0, 0, out); },
         {"DC0_C0_RP0_VM0", "DC0_C0_RP0_VM1"}},
        {"tag by name in a category by id", [&](auto& out) { return bridge->GetVMInfoListForTag("gold", env, 0, 0, out); }, {"DC0_H0_VM1"}},
        {"tag by id", [&](auto& out) { return bridge->GetVMInfoListForTag(silver, "", 0, 0, out); }, {"DC0_H0_VM0"}},
        {"category", [&](auto& out) { return bridge->GetVMInfoListForCategory("visdk-backup", "", 0, 0, out); },
         {"DC0_C0_RP0_VM0", "DC0_C0_RP0_VM1", "DC0_H0_VM0"}},
        {"category by id, one tag", [&](auto& out) { return bridge->GetVMInfoListForCategory(backup, "silver", 0, 0, out); }, {"DC0_H0_VM0"}},
        {"category, a tag it lacks", [&](auto& out) { return bridge->GetVMInfoListForCategory(env, "silver", 0, 0, out); }, {}},
    };
    for (const auto& c : cases) {
        std::vector<SVMInfo> out(1);
        ASSERT_EQ(c.call(out), 1) << c.what << ": " << bridge->GetLastErrorString();
        EXPECT_EQ(Names(out), c.expected) << c.what;
        for (const SVMInfo& v : out)
            EXPECT_EQ(v.strMoRef, vms[v.strName]) << c.what;
    }
    // The records are the VM record code's: the mask's host part is the server's.
    std::vector<SVMInfo> out;
    ASSERT_EQ(bridge->GetVMInfoListForTag("silver", "visdk-backup", VM_PROP_VM_HOST_INFO, 0, out), 1) << bridge->GetLastErrorString();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].hostName, server.Property("HostSystem", server.Property("VirtualMachine", vms["DC0_H0_VM0"], "runtime.host"), "name"));

    out.resize(2);
    EXPECT_EQ(bridge->GetVMInfoListForTag("bronze", "visdk-backup", 0, 0, out), 0);
    EXPECT_EQ(bridge->GetLastErrorString(), "The tag 'bronze' was not found.");
    EXPECT_EQ(bridge->GetVMInfoListForCategory("visdk-nothing", "", 0, 0, out), 0);
    EXPECT_EQ(bridge->GetLastErrorString(), "The tag category 'visdk-nothing' was not found.");
    EXPECT_EQ(out.size(), 2u);
}

// A vCenter's REST answers: an expired session is made again once with the Connect's credentials; failures carry the
// service's messages.
TEST(VimTagAnswers, AnExpiredSessionIsRenewedAndFailuresCarryTheServicesMessage)
{
    using Request = Responder::Request;
    const std::string tag = "urn:vmomi:InventoryServiceTag:11111111-2222-3333-4444-555555555555:GLOBAL";
    int sessions = 0;
    bool expired = false;
    Responder responder([&](const Request& request) {
        Responder::Reply reply;
        if (Responder::AnswerSession(request, reply))
            return reply;
        reply.contentType = "application/json";
        const std::string& path = request.path;
        if (request.soapMethod == "RetrievePropertiesEx")
            reply.contentType = "text/xml",
            reply.body = Responder::Response("RetrievePropertiesEx", "<returnval><objects><obj type=\"VirtualMachine\">vm-7</obj><propSet><name>name</name>"
                                                                     "<val xsi:type=\"xsd:string\">app7</val></propSet></objects></returnval>");
        else if (path == "/rest/com/vmware/cis/session")
            reply.body = "{\"value\":\"rest-" + std::to_string(++sessions) + "\"}";
        else if (request.head.find("vmware-api-session-id: rest-" + std::to_string(sessions)) == std::string::npos || !expired)
            expired = true, reply.status = 401, reply.body = "{\"type\":\"com.vmware.vapi.std.errors.unauthenticated\",\"value\":{\"messages\":[]}}";
        else if (path.find("/rest/com/vmware/cis/tagging/tag/id:") == 0)
            reply.body = "{\"value\":{\"id\":\"" + tag + "\",\"name\":\"gold\",\"category_id\":\"urn:vmomi:InventoryServiceCategory:c:GLOBAL\","
                         "\"description\":\"\",\"used_by\":[]}}";
        else if (path.find("attach-multiple-tags-to-object") != std::string::npos)
            reply.body = "{\"value\":{\"success\":false,\"error_messages\":[{\"args\":[],\"default_message\":\"Cannot attach tag to object vm-7.\","
                         "\"id\":\"cis.tagging.attach.error\"}]}}";
        else
            reply.status = 403, reply.body = "{\"type\":\"com.vmware.vapi.std.errors.unauthorized\",\"value\":{\"messages\":[{\"args\":[],"
                                             "\"default_message\":\"Permission to perform this operation was denied.\",\"id\":\"x\"}]}}";
        return reply;
    });
    auto bridge = ServerBridge(responder.Url(), "tester@vsphere.local", "pa:ss");
    SInventoryInfo byId;
    byId.strGUID = tag;
    std::vector<SInventoryInfo> tags = {byId};
    EXPECT_EQ(bridge->AttachTagsToVM("vm-7", tags), 0);
    EXPECT_EQ(bridge->GetLastErrorString(), "The tags were not attached to 'vm-7': Cannot attach tag to object vm-7.");
    EXPECT_EQ(sessions, 2) << "a new session after the first was refused";
    std::string login, attach;
    for (const Request& request : responder.Requests()) {
        if (request.path == "/rest/com/vmware/cis/session")
            login = request.head;
        if (request.path.find("attach-multiple-tags-to-object") != std::string::npos)
            attach = request.body;
    }
    // tester@vsphere.local:pa:ss
    EXPECT_NE(login.find("Authorization: Basic dGVzdGVyQHZzcGhlcmUubG9jYWw6cGE6c3M="), std::string::npos) << login;
    EXPECT_EQ(Json::parse(attach, nullptr, false),
              (Json{{"object_id", {{"type", "VirtualMachine"}, {"id", "vm-7"}}}, {"tag_ids", {tag}}}))
        << attach;

    std::vector<SVMInfo> list(1);
    EXPECT_EQ(bridge->GetVMInfoListForCategory("Backup", "", 0, 0, list), 0);
    EXPECT_EQ(bridge->GetLastErrorString(), "Permission to perform this operation was denied.");
    EXPECT_EQ(list.size(), 1u);
}

} // namespace
