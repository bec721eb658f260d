// The cloud client: sign-in and accounts, saved games settled with the device copy, the kept writes, the
// achievement, all over the transport's answers taken once a frame.
#include "services/CloudGameServices.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "services/Base64.h"
#include "services/SavedGameRead.h"
#include "services/SimulatedSignInPanel.h"
#include "services/TransferQr.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

using nlohmann::json;

// The service takes request bodies of at most 1 MiB; a saved game's bytes and cover travel as base64
// (4 bytes for every 3) with room to spare for the rest of the document.
constexpr size_t kMaxBodyBytes = 1 << 20;
constexpr size_t kBodyRoom = 4 << 10;
// Comes to (1,048,576 - 4,096) / 4 * 3 = 783,360 bytes. CommitUpdate refuses a larger record, and
// a joined copy in Flushed must fit in it too. The cover is not counted here; CommitUpdate weighs
// it separately and drops it when the two together are too much.
constexpr size_t kMaxRecordBytes = (kMaxBodyBytes - kBodyRoom) / 4 * 3;
constexpr auto kFirstRetry = std::chrono::seconds(1);
// A request made without a transport is answered by this build itself, under ids of its own.
constexpr uint64_t kLocalIds = uint64_t{1} << 62;

// The name and hasCover are not compared: Settle looks both copies up under one name, and hasCover
// only repeats whether cover is set. A different description or cover alone makes two copies
// differ, and then Settle has to pick a winner.
bool Differ(const StoredSavedGame& a, const StoredSavedGame& b) {
    return a.data != b.data || a.metadata.playedTimeMs != b.metadata.playedTimeMs ||
           a.metadata.description != b.metadata.description || a.cover != b.cover;
}

json Parse(const std::string& body) {
    json doc = json::parse(body, nullptr, false);
    return doc.is_discarded() || !doc.is_object() ? json() : doc;
}

std::string TextOf(const json& doc, const char* key) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// What the service said was wrong, for the log.
std::string Reason(const CloudAnswer& answer) {
    if (answer.status == 0) return "no answer: " + answer.error;
    std::string said = TextOf(Parse(answer.body), "error");
    return "HTTP " + std::to_string(answer.status) + (said.empty() ? "" : " " + said);
}

// Tells a service that could not answer from one that decided. 0 (no answer) and 503 count as
// silent: writes are kept and tried again later. 404 or 409 is an answer to act on, and shows that
// the service is there.
bool ServiceSilentStatus(int status) {
    return status == 0 || status >= 500;
}

// The service's copy of a saved game, as GET gives it and a 409 carries it.
struct CloudCopy {
    StoredSavedGame copy;
    int64_t revision = 0;
};

// Refuses the whole copy when the revision, the played time or the record is missing or of the
// wrong type, or when a number is negative, since Settle and Flushed choose between copies by
// them. A missing description reads as empty. The name comes from the caller, not from the body.
std::optional<CloudCopy> ParseCopy(const std::string& body, const std::string& name) {
    json doc = Parse(body);
    if (doc.is_null()) return std::nullopt;
    CloudCopy read;
    auto revision = doc.find("revision"), played = doc.find("playedTimeMs"), record = doc.find("record");
    if (revision == doc.end() || !revision->is_number_integer() || revision->get<int64_t>() < 0)
        return std::nullopt;
    if (played == doc.end() || !played->is_number_integer() || played->get<int64_t>() < 0)
        return std::nullopt;
    if (record == doc.end() || !record->is_string()) return std::nullopt;
    std::optional<Bytes> data = DecodeBase64(record->get<std::string>());
    if (!data) return std::nullopt;
    read.revision = revision->get<int64_t>();
    read.copy.data = std::move(*data);
    read.copy.metadata.name = name;
    read.copy.metadata.playedTimeMs = played->get<int64_t>();
    read.copy.metadata.description = TextOf(doc, "description");
    if (auto cover = doc.find("cover"); cover != doc.end() && cover->is_string()) {
        // The picture is only decoration: one that does not decode is left out.
        if (std::optional<Bytes> png = DecodeBase64(cover->get<std::string>()))
            read.copy.cover = std::move(*png);
    }
    read.copy.metadata.hasCover = read.copy.cover.has_value();
    return read;
}

// A path part with everything but the unreserved characters escaped.
std::string Escaped(const std::string& part) {
    // Each other byte becomes '%' and two hex digits, the high four bits first: the id "a b/c"
    // gives "a%20b%2Fc", so a slash in an id cannot start a new path part. Bytes are taken as
    // unsigned, which keeps c >> 4 within 0 to 15.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : part) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

}  // namespace

// Sets up without asking the service anything. A refused address or a missing network client
// leaves transport_ null, and the object can still be called: SignIn then answers Failed, and Send
// answers its requests with status 0. A kept account is loaded here with its sync state, but it is
// SignIn that sets signedIn_ for it.
CloudGameServices::CloudGameServices(Engine& engine, const std::string& url, std::filesystem::path folder,
                                     std::unique_ptr<CloudTransport> transport)
    : engine_(engine),
      transport_(std::move(transport)),
      folder_(folder),
      session_(folder),
      answers_(engine, "cloud answer") {
    std::string error;
    CloudAddress address = CloudAddress::Parse(url, &error);
    if (address.empty()) {
        Log::Error("cloud: the saves service's address " + error + "; the cloud stays off");
        transport_.reset();
    } else {
        url_ = address.url();
        if (!transport_) transport_ = MakeCloudTransport(address);
        if (!transport_) Log::Error("cloud: this build has no network client; the cloud stays off");
    }
    if (folder.empty()) Log::Error("cloud: no services folder; nothing is kept on this device");
    account_ = folder.empty() ? std::nullopt : session_.LoadAccount(url_);
    if (account_) {
        sync_ = syncOnDisk_ = session_.LoadSync(account_->accountId);
        // Writes kept by an earlier run count as answered failed: their arrival is news.
        for (const auto& [name, sync] : sync_.saves)
            if (sync.pending) failedOnce_[name] = true;
        ShowTransferCode();
    }
    Log::Info("cloud: saves service " + url_ + (account_ ? ", an account kept on this device" : ""));
}

CloudGameServices::~CloudGameServices() {
    if (panel_) panel_->Detach();
}

// Accepts 1 to 32 characters from A-Z, 0-9 and '_'. None of them needs escaping, so OpenSavedGame
// and FlushPending put the name straight into the request path; allowing more characters here
// would mean escaping the name there, as is done for achievement ids.
bool CloudGameServices::IsValidName(const std::string& name) {
    return !name.empty() && name.size() <= 32 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Trims the ends and turns letters to upper case, then checks the shape: four groups of four
// letters or digits with three dashes make 4 * 4 + 3 = 19 characters, with the dashes at 4, 9 and
// 14, where i % 5 is 4. Spaces inside the code are not removed, and make it invalid.
std::optional<std::string> CloudGameServices::NormalTransferCode(const std::string& text) {
    std::string code;
    size_t start = text.find_first_not_of(" \t\r\n");
    size_t end = text.find_last_not_of(" \t\r\n");
    if (start == std::string::npos) return std::nullopt;
    for (char c : text.substr(start, end - start + 1))
        code.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (code.size() != 19) return std::nullopt;
    for (size_t i = 0; i < code.size(); ++i) {
        const bool dash = i % 5 == 4;
        if (dash ? code[i] != '-' : !std::isalnum(static_cast<unsigned char>(code[i]))) return std::nullopt;
    }
    return code;
}

// Only stores the code; nothing is sent until SignIn runs, which takes it ahead of an account kept
// on the device. A second code replaces the first, and a malformed one leaves a stored code as it
// was.
bool CloudGameServices::UseTransferCode(const std::string& code) {
    std::optional<std::string> normal = NormalTransferCode(code);
    if (!normal) {
        Log::Error("cloud: '" + code + "' is not a transfer code (XXXX-XXXX-XXXX-XXXX)");
        return false;
    }
    codeWaiting_ = *normal;
    codeTried_ = false;
    return true;
}

// --- requests -------------------------------------------------------------------------------------------

void CloudGameServices::Send(const void* owner, CloudRequest request, Handler handler) {
    uint64_t id = 0;
    if (transport_) {
        id = transport_->Send(std::move(request));
    } else {
        static uint64_t local = kLocalIds;
        id = ++local;
        early_.push_back({id, 0, {}, "the cloud is off in this build"});
    }
    // The handler waits here until Poll meets an answer with this id. The frame number lets Poll
    // hold back an answer that arrives in the very frame of the request, and the owner can be
    // cleared by Forget meanwhile.
    requests_[id] = Request{engine_.frameCount(), owner, std::move(handler)};
}

CloudRequest CloudGameServices::Authorized(std::string method, std::string path, std::string body) const {
    return CloudRequest{std::move(method), std::move(path), account_ ? account_->token : std::string(),
                        std::move(body)};
}

// Handlers run before FlushPending, so a write freed by an answer, for example one to be sent
// again on a new revision after a 409, can leave in the same frame.
void CloudGameServices::Poll() {
    answers_.Poll();
    std::vector<CloudAnswer> arrived = TakeArrived();
    for (CloudAnswer& answer : arrived) {
        auto it = requests_.find(answer.id);
        if (it == requests_.end()) continue;
        // Never in the frame that asked, as the platform's client answers.
        if (it->second.askedInFrame >= engine_.frameCount()) {
            early_.push_back(std::move(answer));
            continue;
        }
        Request request = std::move(it->second);
        requests_.erase(it);
        // Any status from 1 to 499 ends the silence, even a refusal, and does so before the
        // handler runs: Flushed can then declare the service silent again, as it does for a 401.
        if (answer.status != 0 && !ServiceSilentStatus(answer.status)) ServiceAnswered();
        request.handler(answer, request.owner);
    }
    FlushPending();
}

// Takes the held-back and local answers first, then the transport's. With waitForAnswers set it
// also blocks, looking again every millisecond, until each request of an earlier frame has its
// answer or kLongestWait has passed. Answers not in by then are left for a later Poll.
std::vector<CloudAnswer> CloudGameServices::TakeArrived() {
    std::vector<CloudAnswer> arrived = std::move(early_);
    early_.clear();
    if (!transport_) return arrived;
    auto take = [&] {
        for (CloudAnswer& answer : transport_->TakeAnswers()) arrived.push_back(std::move(answer));
    };
    take();
    if (!waitForAnswers) return arrived;
    // Every request of an earlier frame answered, or the longest wait over.
    auto owed = [&] {
        for (const auto& entry : requests_) {
            // A name, not a structured binding: clang 14 (the browser build's) cannot capture those.
            const auto id = entry.first;
            if (entry.second.askedInFrame >= engine_.frameCount()) continue;
            if (std::none_of(arrived.begin(), arrived.end(),
                             [id = id](const CloudAnswer& a) { return a.id == id; }))
                return true;
        }
        return false;
    };
    const auto until = Clock::now() + kLongestWait;
    while (owed() && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        take();
    }
    return arrived;
}

// Clears the owner but leaves requests and waiters in place. The handlers still have to run,
// because they also settle copies, advance revisions and lower flushing_; they only no longer have
// anyone to tell.
void CloudGameServices::Forget(const void* owner) {
    if (!owner) return;
    answers_.Forget(owner);
    for (auto& [id, request] : requests_)
        if (request.owner == owner) request.owner = nullptr;
    for (auto& [name, waiters] : commits_)
        for (CommitWaiter& waiter : waiters)
            if (waiter.owner == owner) waiter.callback = nullptr;
    for (auto& [id, waiters] : reports_)
        for (ReportWaiter& waiter : waiters)
            if (waiter.owner == owner) waiter.callback = nullptr;
    for (auto& [waiting, callback] : waitingForSignIn_)
        if (waiting == owner) callback = nullptr;
}

// --- sign-in and the account ----------------------------------------------------------------------------

void CloudGameServices::AnswerSignIn(const void* owner, SignInCallback callback, SignInStatus status) {
    Answer(owner, [callback = std::move(callback), status] {
        if (callback) callback(status);
    });
}

void CloudGameServices::AnswerWaitingSignIns(SignInStatus status) {
    auto waiting = std::exchange(waitingForSignIn_, {});
    for (auto& [owner, callback] : waiting) AnswerSignIn(owner, std::move(callback), status);
}

// Askers are queued and answered together by one sign-in. A waiting transfer code comes first,
// even when an account is kept, as it may lead to another account; then the kept account, which
// succeeds without asking the service, so a token it no longer knows only shows in a later 401;
// then a new account, with or without the panel.
void CloudGameServices::SignIn(const void* owner, SignInCallback callback) {
    if (!transport_) return AnswerSignIn(owner, std::move(callback), SignInStatus::Failed);
    waitingForSignIn_.emplace_back(owner, std::move(callback));
    if (signingIn_ || panel_) return;  // answered with the sign-in under way
    if (codeWaiting_) return SignInWithCode(*codeWaiting_);
    if (account_) {
        // An account kept on this device signs in without asking, as on a phone.
        signedIn_ = true;
        return AnswerWaitingSignIns(SignInStatus::Success);
    }
    if (settings.promptOnScreen)
        panel_ = &SimulatedSignInPanel::Create(engine_, *this, settings);
    else
        CreateAccount();
}

void CloudGameServices::PanelAnswered(SignInStatus status) {
    // Cleared first, so that a PanelGone call for the same panel finds panel_ already changed and
    // does not answer the askers a second time.
    panel_ = nullptr;  // on its way out
    if (status == SignInStatus::Success)
        CreateAccount();
    else
        AnswerWaitingSignIns(status);
}

void CloudGameServices::PanelGone(SimulatedSignInPanel& panel) {
    if (panel_ != &panel) return;
    panel_ = nullptr;
    // Taken down before the player chose: as if the prompt had been closed.
    if (!signingIn_) AnswerWaitingSignIns(SignInStatus::Canceled);
}

void CloudGameServices::CreateAccount() {
    signingIn_ = true;
    Send(nullptr, CloudRequest{"POST", "/v1/accounts", {}, "{}"},
         [this](const CloudAnswer& answer, const void*) {
             signingIn_ = false;
             json doc = answer.status == 201 || answer.status == 200 ? Parse(answer.body) : json();
             CloudAccount account{url_, TextOf(doc, "accountId"), TextOf(doc, "token"),
                                  TextOf(doc, "transferCode")};
             if (account.accountId.empty() || account.token.empty() ||
                 !NormalTransferCode(account.transferCode)) {
                 Log::Warning(
                     "cloud: cannot make an account (" +
                     (answer.status == 201 ? std::string("the answer is not an account") : Reason(answer)) +
                     ")");
                 return AnswerWaitingSignIns(SignInStatus::Failed);
             }
             Log::Info("cloud: made account " + account.accountId);
             Signed(std::move(account));
             AnswerWaitingSignIns(SignInStatus::Success);
         });
}

void CloudGameServices::SignInWithCode(const std::string& code) {
    signingIn_ = true;
    codeTried_ = true;
    const std::string body = json{{"transferCode", code}}.dump();
    Send(nullptr, CloudRequest{"POST", "/v1/sessions", {}, body},
         [this, code](const CloudAnswer& answer, const void*) {
             signingIn_ = false;
             json doc = answer.status == 200 ? Parse(answer.body) : json();
             CloudAccount account{url_, TextOf(doc, "accountId"), TextOf(doc, "token"), code};
             if (account.accountId.empty() || account.token.empty()) {
                 // A code the service refused is dropped; one it never saw is tried again at the next
                 // sign-in.
                 if (!ServiceSilentStatus(answer.status)) codeWaiting_.reset();
                 Log::Warning(
                     "cloud: cannot sign in with the transfer code (" +
                     (answer.status == 200 ? std::string("the answer is not a session") : Reason(answer)) +
                     ")");
                 return AnswerWaitingSignIns(SignInStatus::Failed);
             }
             codeWaiting_.reset();
             Log::Info("cloud: signed in to account " + account.accountId + " with its transfer code");
             Signed(std::move(account));
             AnswerWaitingSignIns(SignInStatus::Success);
         });
}

// Makes the account current for both ways in. The comparison needs the old account_, so the sync
// state is switched before account_ is overwritten. Signing in again to the same account keeps the
// sync state in memory, with its pending writes. A failure to store the account is only logged:
// this run stays signed in.
void CloudGameServices::Signed(CloudAccount account) {
    if (!account_ || account_->accountId != account.accountId) {
        // Another account's sync state says nothing about this one's saved games.
        sync_ = syncOnDisk_ = session_.LoadSync(account.accountId);
        failedOnce_.clear();
    }
    account_ = std::move(account);
    signedIn_ = true;
    if (Status kept = session_.KeepAccount(*account_); !kept)
        Log::Error("cloud: cannot keep the account on this device (" + kept.error().message +
                   "); the next run asks again");
    ShowTransferCode();
}

void CloudGameServices::ShowTransferCode() {
    qrShown_ = false;
    if (!account_ || account_->transferCode.empty()) return;
    if (std::optional<std::string> svg = TransferQrSvg(transferLink())) {
        engine_.art().RegisterSvg(kQrArt, std::move(*svg));
        qrShown_ = true;
    }
}

// The code goes in the fragment, after '#', which a browser does not send to the server.
// CloudAddress::Parse refuses an address that already has a query or a fragment, so the link has
// just one.
std::string CloudGameServices::transferLink() const {
    return account_ ? url_ + "/#code=" + account_->transferCode : std::string();
}

// Ends the session on this device for SignOut and DeleteAccount. signedIn_ goes down first:
// answers to opens, writes and reports still on their way find it false and settle nothing.
// Commits and reports still waiting are told now, with the largest possible generation or percent,
// since no later answer will tell them. The device copies of the saved games are not touched here.
void CloudGameServices::Forgotten() {
    signedIn_ = false;
    account_.reset();
    sync_ = syncOnDisk_ = {};
    failedOnce_.clear();
    qrShown_ = false;
    for (auto& [name, waiters] : commits_)
        TellCommits(name, std::numeric_limits<uint64_t>::max(), SavedGameStatus::AuthenticationError);
    for (auto& [id, waiters] : reports_) TellReports(id, std::numeric_limits<double>::infinity(), false);
    if (Status forgotten = session_.ForgetAccount(); !forgotten)
        Log::Error("cloud: cannot forget the account on this device (" + forgotten.error().message + ")");
}

void CloudGameServices::SignOut() {
    if (const int kept = pendingWrites(); kept > 0)
        Log::Warning("cloud: signing out with " + std::to_string(kept) +
                     " saved game(s) the service has not taken; they stay on this device only");
    Forgotten();
}

void CloudGameServices::DeleteAccount(const void* owner, DeleteCallback callback) {
    // Looks at the owner at the time of telling, not of asking: Forget may have cleared it while
    // the request was out, and then nobody is told, though a deleted account is forgotten all the
    // same.
    auto tell = [this, callback](const void* to, bool deleted) {
        if (to)
            Answer(to, [callback, deleted] {
                if (callback) callback(deleted);
            });
    };
    if (!signedIn_ || !account_) return tell(owner, false);
    Send(owner, Authorized("DELETE", "/v1/accounts/me"),
         [this, tell](const CloudAnswer& answer, const void* to) {
             // 401: the token is no longer any account's, so the account is gone already.
             const bool gone = answer.status == 204 || answer.status == 200 || answer.status == 401;
             if (gone) {
                 Log::Info("cloud: the account and its saved games are deleted");
                 Forgotten();
             } else {
                 Log::Warning("cloud: cannot delete the account (" + Reason(answer) + ")");
             }
             tell(to, gone);
         });
}

std::optional<CloudAccountView> CloudGameServices::cloudAccount() const {
    CloudAccountView view;
    view.url = url_;
    view.signedIn = signedIn_;
    if (signedIn_ && account_) {
        view.transferCode = account_->transferCode;
        view.transferLink = transferLink();
        if (qrShown_) view.qrArt = kQrArt;
    }
    view.pending = pendingWrites();
    return view;
}

int CloudGameServices::pendingWrites() const {
    return static_cast<int>(std::count_if(sync_.saves.begin(), sync_.saves.end(),
                                          [](const auto& entry) { return entry.second.pending; }));
}

// --- saved games ----------------------------------------------------------------------------------------

std::optional<StoredSavedGame> CloudGameServices::DeviceCopy(const std::string& name) const {
    Result<StoredSavedGame> read = folder_.LoadCopy(ServicesPlace::Device, name);
    if (read) return std::move(*read);
    if (read.error().kind != ErrorKind::Missing)
        Log::Error("cloud: the device copy of " + name + " is damaged (" + read.error().message + ")");
    return std::nullopt;
}

bool CloudGameServices::KeepDeviceCopy(const std::string& name, const StoredSavedGame& copy) const {
    Status written = folder_.SaveCopy(ServicesPlace::Device, name, copy);
    if (!written)
        Log::Error("cloud: cannot write the device copy of " + name + " (" + written.error().message + ")");
    return written.ok();
}

void CloudGameServices::OpenSavedGame(const void* owner, const std::string& name, SavedGameSource source,
                                      SavedGameConflict, OpenCallback callback) {
    auto fail = [&](SavedGameStatus status) {
        Answer(owner, [callback, status] {
            if (callback) callback(status, SavedGame{});
        });
    };
    if (!signedIn_) return fail(SavedGameStatus::AuthenticationError);
    if (!IsValidName(name)) return fail(SavedGameStatus::BadInputError);
    Send(owner, Authorized("GET", "/v1/saves/" + name),
         [this, name, source, callback](const CloudAnswer& answer, const void* to) {
             Opening(to, name, source, callback, answer);
         });
}

// The status stays at InternalError unless a branch says otherwise, so an unreadable copy and an
// unexpected refusal end there. 200 and 404 both go through Settle, which compares with the device
// copy. Without an answer only CacheOrNetwork opens the device copy, or an empty game when there
// is none, on the last known revision. The copies are settled even if the owner is gone; only the
// telling is skipped.
void CloudGameServices::Opening(const void* owner, const std::string& name, SavedGameSource source,
                                OpenCallback callback, const CloudAnswer& answer) {
    SavedGameStatus status = SavedGameStatus::InternalError;
    StoredSavedGame copy;
    int64_t base = 0;
    if (!signedIn_) {
        status = SavedGameStatus::AuthenticationError;  // signed out meanwhile
    } else if (answer.status == 200) {
        std::optional<CloudCopy> cloud = ParseCopy(answer.body, name);
        if (!cloud) {
            Log::Error("cloud: the service's copy of " + name + " does not read as a saved game");
        } else {
            base = cloud->revision;
            status = Settle(name, std::move(cloud->copy), cloud->revision, &copy);
        }
    } else if (answer.status == 404) {
        status = Settle(name, std::nullopt, 0, &copy);
    } else if (answer.status == 401) {
        Log::Warning("cloud: the service does not know this device's account (" + Reason(answer) + ")");
        status = SavedGameStatus::AuthenticationError;
    } else if (ServiceSilentStatus(answer.status)) {
        ServiceSilent(Reason(answer));
        if (source == SavedGameSource::CacheOrNetwork) {
            // Played without the network: the device copy, written to the service once it answers.
            std::optional<StoredSavedGame> device = DeviceCopy(name);
            copy = device ? std::move(*device) : StoredSavedGame{};
            copy.metadata.name = name;
            base = sync_.saves[name].revision;
            status = SavedGameStatus::Success;
        }
    } else {
        Log::Error("cloud: cannot open saved game " + name + " (" + Reason(answer) + ")");
    }
    SavedGame game;
    if (status == SavedGameStatus::Success) {
        // Read again after Settle, because its SaveSync can bring in a newer entry from disk. This
        // revision goes with the opened game and becomes the base of its commit, by which the
        // service can tell an out-of-date write.
        if (answer.status == 200 || answer.status == 404) base = sync_.saves[name].revision;
        game.handle = nextHandle_++;
        game.metadata = copy.metadata;
        game.metadata.hasCover = copy.cover.has_value();
        opened_[game.handle] = Opened{name, std::move(copy.data), base};
    }
    if (owner)
        Answer(owner, [callback, status, game] {
            if (callback) callback(status, game);
        });
}

// Brings the device copy and the service's copy to one. Without a cloud copy, revision 0 is the
// base of a new save, and a device copy that is pending or has data is marked to be sent;
// otherwise the caller gets a new empty game. On success out holds the copy to play on, and the
// sync state has been handed to SaveSync.
SavedGameStatus CloudGameServices::Settle(const std::string& name, std::optional<StoredSavedGame> cloud,
                                          int64_t revision, StoredSavedGame* out) {
    std::optional<StoredSavedGame> device = DeviceCopy(name);
    CloudSaveSync& sync = sync_.saves[name];
    if (!cloud) {
        // The service has none: a new saved game, or a device copy it has not taken (yet, or any more).
        sync.revision = 0;
        if (device && (sync.pending || !device->data.empty())) {
            if (!sync.pending)
                Log::Info("cloud: the service has no copy of " + name + "; sending the device's");
            MarkPending(name, 0);
            *out = std::move(*device);
        } else {
            *out = StoredSavedGame{};
            out->metadata.name = name;
        }
        SaveSync();
        return SavedGameStatus::Success;
    }
    cloud->metadata.name = name;
    if (!device || !Differ(*device, *cloud)) {
        if (!device && !KeepDeviceCopy(name, *cloud)) return SavedGameStatus::InternalError;
        // Equal contents settle a pending write as well: the service already holds what it would
        // send, even if the answer to it was lost. The new entry has the service's revision,
        // nothing pending and no commit mark.
        sync = {revision, false, {}};
        *out = std::move(*cloud);
        SaveSync();
        return SavedGameStatus::Success;
    }
    // Two different copies: the one played longer wins (the device's on a tie) and both places keep it.
    const bool cloudWins = cloud->metadata.playedTimeMs > device->metadata.playedTimeMs;
    Log::Info("cloud: the copies of " + name + " differ; keeping the one played " +
              std::to_string((cloudWins ? cloud : device)->metadata.playedTimeMs) + " ms, from the " +
              (cloudWins ? "service" : "device"));
    if (cloudWins) {
        // The device copy is written before the sync entry is changed. If the write fails, the
        // entry keeps its old revision and pending flag, and the open fails instead of claiming
        // that both places agree.
        if (!KeepDeviceCopy(name, *cloud)) return SavedGameStatus::InternalError;
        sync = {revision, false, {}};
        *out = std::move(*cloud);
    } else {
        // The device's copy is marked on the service's present revision, so its write counts as
        // made after that one. With 5,000 ms on both sides this branch runs; with 5,001 ms on the
        // service the other one does.
        MarkPending(name, revision);
        *out = std::move(*device);
    }
    SaveSync();
    return SavedGameStatus::Success;
}

void CloudGameServices::ReadSavedGame(const void* owner, const SavedGame& game, ReadCallback callback) {
    auto open = opened_.find(game.handle);
    AnswerSavedGameRead(answers_, 0.0f, owner, signedIn_,
                        open == opened_.end() ? nullptr : &open->second.data, std::move(callback));
}

// Writes the device copy, marks it pending, then tries to send it, and calls back only once the
// service has answered or the attempt has failed. An InternalError can therefore come with a write
// that is kept and sent later.
void CloudGameServices::CommitUpdate(const void* owner, const SavedGame& game, const SavedGameUpdate& update,
                                     const Bytes& data, CommitCallback callback) {
    auto open = opened_.find(game.handle);
    auto answer = [&](SavedGameStatus status, SavedGame committed) {
        Answer(owner, [callback, status, committed] {
            if (callback) callback(status, committed);
        });
    };
    SavedGameStatus refused = SavedGameStatus::Success;
    if (!signedIn_)
        refused = SavedGameStatus::AuthenticationError;
    else if (open == opened_.end() || update.playedTimeMs < 0 || data.size() > kMaxRecordBytes)
        refused = SavedGameStatus::BadInputError;
    if (refused != SavedGameStatus::Success) {
        Log::Warning("cloud: cannot write saved game " +
                     (open != opened_.end() ? open->second.name : std::string("(not open)")) + " (" +
                     std::string(Name(refused)) + ")");
        if (open != opened_.end())
            opened_.erase(open);  // a commit closes the saved game, whatever came of it
        return answer(refused, SavedGame{});
    }
    Opened opened = std::move(open->second);
    opened_.erase(open);
    StoredSavedGame copy{
        data, {opened.name, update.playedTimeMs, update.description, false}, update.coverPng};
    // The cover is decoration: one that would take the body over the service's limit stays behind.
    if (copy.cover && (data.size() + copy.cover->size()) / 3 * 4 + kBodyRoom > kMaxBodyBytes) {
        // For example, 600,000 bytes of data and a 200,000 byte cover give 800,000 / 3 (rounded
        // down) * 4 + 4,096 = 1,070,760, over the limit of 1,048,576, so the cover goes. The data
        // alone was already checked against kMaxRecordBytes.
        Log::Warning("cloud: the cover of " + opened.name +
                     " is too large to send; the saved game goes without it");
        copy.cover.reset();
    }
    copy.metadata.hasCover = copy.cover.has_value();
    // On disk before MarkPending, because FlushPending reads the copy back from the device; a
    // pending mark without it would send an older copy or find none.
    if (!KeepDeviceCopy(opened.name, copy)) return answer(SavedGameStatus::InternalError, SavedGame{});
    MarkPending(opened.name, opened.baseRevision);
    // What joins this write with another device's that gets in first; a write kept from an earlier run has
    // none and is settled by the played time alone.
    if (update.mergeWithStored)
        joins_[opened.name] = update.mergeWithStored;
    else
        joins_.erase(opened.name);
    SavedGame committed;
    committed.metadata = copy.metadata;
    // The generation is read after MarkPending has raised it, so this waiter belongs to the new
    // write and not to one already on its way.
    commits_[opened.name].push_back({owner, std::move(callback), committed, generation_[opened.name]});
    FlushPending();
}

// --- the kept writes ------------------------------------------------------------------------------------

void CloudGameServices::MarkPending(const std::string& name, int64_t baseRevision) {
    sync_.saves[name] = {baseRevision, true, CloudSessionFile::NewCommitMark()};
    ++generation_[name];
    SaveSync();
    nextFlush_ = Clock::now();  // a new write goes at once, even while the service is silent
}

void CloudGameServices::SaveSync() {
    if (!account_) return;
    // syncOnDisk_ is the state as last loaded or saved here, and sync_ is that state with this
    // run's changes; given both, the session file can tell what changed here and join it with what
    // another game wrote meanwhile. On failure syncOnDisk_ stays as it was, so the same changes
    // are still found next time.
    Result<CloudSyncState> saved = session_.SaveSync(account_->accountId, syncOnDisk_, sync_);
    if (!saved) {
        // Tried again, joined the same way, at the next change.
        Log::Error("cloud: cannot keep the saved games' state (" + saved.error().message + ")");
        return;
    }
    TakeJoined(std::move(*saved));
}

void CloudGameServices::TakeJoined(CloudSyncState joined) {
    // Changed in place and never dropped (no game drops a saved game's entry): callers hold references to
    // the entries across a save.
    for (const auto& [name, sync] : joined.saves) {
        CloudSaveSync& own = sync_.saves[name];
        // Another game kept a newer write of this saved game: an answer on its way is for an older one.
        if (sync.pending && sync.commit != own.commit) ++generation_[name];
        own = sync;
    }
    sync_.achievements = joined.achievements;
    syncOnDisk_ = std::move(joined);
}

// Sends one write at a time and only when nextFlush_ is reached; flushing_ stays up until the
// answer comes. Saved games go first, in map order, and achievements only when no saved game is
// pending. Called from Poll, CommitUpdate and ReportProgress, it does nothing when a condition is
// not met, and the work stays queued for a later call.
void CloudGameServices::FlushPending() {
    if (flushing_ || !signedIn_ || !account_ || !transport_ || Clock::now() < nextFlush_) return;
    auto next = std::find_if(sync_.saves.begin(), sync_.saves.end(),
                             [](const auto& entry) { return entry.second.pending; });
    if (next == sync_.saves.end()) return FlushAchievement();
    // Copied, since the answer's handler runs in a later frame. The device copy is read at sending
    // time, so of several commits made while another write was out, only the last is sent.
    const std::string name = next->first;
    const uint64_t generation = generation_[name];
    std::optional<StoredSavedGame> device = DeviceCopy(name);
    if (!device) {
        Log::Error("cloud: the kept write of " + name + " is gone from the device; nothing to send");
        // Cleared, or this entry would be found first on each call and keep the ones after it from
        // being sent.
        next->second.pending = false;
        SaveSync();
        return TellCommits(name, generation, SavedGameStatus::InternalError);
    }
    json body = {{"name", name},
                 {"baseRevision", next->second.revision},
                 {"playedTimeMs", device->metadata.playedTimeMs},
                 {"description", device->metadata.description},
                 {"record", EncodeBase64(device->data)},
                 {"cover", device->cover ? json(EncodeBase64(*device->cover)) : json(nullptr)}};
    flushing_ = true;
    const int64_t base = next->second.revision;
    Send(nullptr, Authorized("PUT", "/v1/saves/" + name, body.dump()),
         [this, name, generation, base](const CloudAnswer& answer, const void*) {
             Flushed(name, generation, base, answer);
         });
}

void CloudGameServices::Flushed(const std::string& name, uint64_t generation, int64_t base,
                                const CloudAnswer& answer) {
    flushing_ = false;
    if (!signedIn_ || !account_) return;  // signed out meanwhile: the commits were told then
    CloudSaveSync& sync = sync_.saves[name];
    if (answer.status == 200 || answer.status == 201) {
        json doc = Parse(answer.body);
        auto revision = doc.find("revision");
        if (!doc.is_null() && revision != doc.end() && revision->is_number_integer())
            sync.revision = revision->get<int64_t>();
        else
            Log::Warning("cloud: the service took " + name + " without saying its revision");
        // A commit made while this one was on its way is still to go.
        if (generation_[name] == generation) {
            // Say write 1 is out and a commit raises the generation to 2. The answer to write 1
            // leaves pending set, the caller of commit 1 is told, and FlushPending sends write 2
            // on the revision just received. Only when no newer commit exists is the entry done
            // and its join function dropped.
            sync.pending = false;
            joins_.erase(name);
        }
        SaveSync();
        if (failedOnce_.erase(name) > 0) {
            deliveredLater_.push_back(name);
            Log::Info("cloud: the kept write of " + name + " reached the service");
        }
        return TellCommits(name, generation, SavedGameStatus::Success);
    }
    if (answer.status == 409) {
        std::optional<CloudCopy> current = ParseCopy(answer.body, name);
        std::optional<StoredSavedGame> device = DeviceCopy(name);
        // Out of date against the very revision it was based on: asking again would only go round.
        if (!current || current->revision == base) {
            Log::Error("cloud: the service refused " + name + " as out of date without a newer copy");
            ServiceSilent("409 without a newer copy");
            return TellCommits(name, generation, SavedGameStatus::InternalError);
        }
        if (auto join = joins_.find(name); device && join != joins_.end()) {
            // The two are joined, and the joined copy, with the longer played time, goes on the new revision.
            std::optional<Bytes> joined = join->second(current->copy.data);
            if (joined && joined->size() <= kMaxRecordBytes) {
                Log::Info("cloud: " + name +
                          " was written by another device meanwhile; sending the two joined");
                device->data = std::move(*joined);
                device->metadata.playedTimeMs =
                    std::max(device->metadata.playedTimeMs, current->copy.metadata.playedTimeMs);
                KeepDeviceCopy(name, *device);
                // Returns without telling the commits: the entry stays pending, so the next
                // FlushPending sends the joined copy, and its answer decides. On the old revision
                // the write would be out of date again.
                sync.revision = current->revision;
                SaveSync();
                return;
            }
            Log::Warning("cloud: " + name + " cannot be joined with another device's newer copy");
            joins_.erase(join);
        }
        // With 9,000 ms here and 7,000 ms on the service the device copy is sent again; equal
        // times also go this way, as in Settle. The waiting commits are told when the new attempt
        // is answered.
        if (device && device->metadata.playedTimeMs >= current->copy.metadata.playedTimeMs) {
            // Another device wrote first, but this copy was played longer: it goes again, on the new
            // revision.
            Log::Info("cloud: " + name +
                      " was written by another device meanwhile; this one, played longer, wins");
            sync.revision = current->revision;
            SaveSync();
            return;
        }
        Log::Info("cloud: " + name +
                  " was written by another device meanwhile and played longer; keeping that copy");
        current->copy.metadata.name = name;
        KeepDeviceCopy(name, current->copy);
        sync = {current->revision, false, {}};
        SaveSync();
        failedOnce_.erase(name);
        // The device copy compared above was the latest one, so commits made while the write was
        // out lose with it; all of them are told, whatever their generation.
        return TellCommits(name, std::numeric_limits<uint64_t>::max(), SavedGameStatus::InternalError);
    }
    if (ServiceSilentStatus(answer.status)) {
        ServiceSilent(Reason(answer));
        Log::Warning("cloud: saved game " + name +
                     " did not reach the service; the write is kept on this device and will be sent again");
        // Remembered so that a later arrival is listed in deliveredLater_, as this commit's caller
        // is told of a failure now.
        failedOnce_[name] = true;
        return TellCommits(name, generation, SavedGameStatus::InternalError);
    }
    if (answer.status == 401) {
        Log::Warning("cloud: the service does not know this device's account (" + Reason(answer) + ")");
        ServiceSilent("the account is unknown");
        failedOnce_[name] = true;
        return TellCommits(name, generation, SavedGameStatus::AuthenticationError);
    }
    // Refused as it is (too large, malformed): sending it again would not change that.
    Log::Error("cloud: the service refused saved game " + name + " (" + Reason(answer) +
               "); it stays on this device");
    // No longer pending, or the same refusal would come back again and again and hold up the saved
    // games after it.
    sync.pending = false;
    SaveSync();
    failedOnce_.erase(name);
    TellCommits(name, std::numeric_limits<uint64_t>::max(), SavedGameStatus::BadInputError);
}

// Tells the waiters whose write is covered by generation upTo and keeps the rest: with generations
// 1, 2 and 3 waiting and upTo 2, the partition puts 3 in front, and 1 and 2 are told and removed.
// The map entry itself stays, even when empty, because Forgotten calls this while walking
// commits_.
void CloudGameServices::TellCommits(const std::string& name, uint64_t upTo, SavedGameStatus status) {
    auto found = commits_.find(name);
    if (found == commits_.end()) return;
    std::vector<CommitWaiter>& waiters = found->second;
    auto told = std::stable_partition(waiters.begin(), waiters.end(), [upTo](const CommitWaiter& waiter) {
        return waiter.generation > upTo;
    });
    for (auto it = told; it != waiters.end(); ++it) {
        if (it->owner && it->callback)
            Answer(it->owner, [callback = std::move(it->callback), status, committed = it->committed] {
                callback(status, committed);
            });
    }
    waiters.erase(told, waiters.end());
}

void CloudGameServices::ServiceAnswered() {
    if (serviceSilent_) Log::Info("cloud: the saves service answers again");
    serviceSilent_ = false;
    retryAfter_ = Clock::duration::zero();
    nextFlush_ = Clock::now();
}

// Doubles the wait after each silence in a row: from zero it becomes 1 s, then 2 s, 4 s and so on,
// up to longestRetry. A new commit or report sets nextFlush_ to now and so jumps the wait once,
// without resetting the delay. Waiting reports get false here, while their progress stays queued
// in sync_.
void CloudGameServices::ServiceSilent(const std::string& why) {
    if (!serviceSilent_)
        Log::Warning("cloud: the saves service does not answer (" + why + "); writes are kept");
    serviceSilent_ = true;
    // Every report waiting behind the one that went is kept as well, and told so now.
    for (auto& [id, waiters] : reports_) TellReports(id, std::numeric_limits<double>::infinity(), false);
    retryAfter_ =
        std::min<Clock::duration>(std::max<Clock::duration>(retryAfter_ * 2, kFirstRetry), longestRetry);
    nextFlush_ = Clock::now() + retryAfter_;
}

// --- achievements ---------------------------------------------------------------------------------------

void CloudGameServices::ReportProgress(const void* owner, const std::string& achievementId, double percent,
                                       ProgressCallback callback) {
    if (!signedIn_ || !account_ || achievementId.empty() || std::isnan(percent)) {
        if (owner)
            Answer(owner, [callback] {
                if (callback) callback(false);
            });
        return;
    }
    // Kept until the service takes it, as a save's write is; progress never goes back, so the most
    // reported is all that is owed.
    const double clamped = std::clamp(percent, 0.0, 100.0);
    auto [queued, added] = sync_.achievements.emplace(achievementId, clamped);
    // A queued 40 stays 40 when 30 is reported. The waiter keeps its own 30, and is told once 30
    // or more has been sent and answered.
    if (!added) queued->second = std::max(queued->second, clamped);
    SaveSync();
    reports_[achievementId].push_back({owner, std::move(callback), clamped});
    nextFlush_ = Clock::now();  // a new report goes at once, even while the service is silent
    FlushPending();
}

void CloudGameServices::FlushAchievement() {
    if (sync_.achievements.empty()) return;
    // Copied out of the map, whose entry can change or go before the answer comes. The percent
    // sent is handed to AchievementFlushed for comparison with what is queued by then.
    const auto [id, percent] = *sync_.achievements.begin();
    flushing_ = true;
    Send(nullptr, Authorized("PUT", "/v1/achievements/" + Escaped(id), json{{"percent", percent}}.dump()),
         [this, id = id, percent = percent](const CloudAnswer& answer, const void*) {
             AchievementFlushed(id, percent, answer);
         });
}

// Suppose 40 was sent and 60 reported meanwhile: on success the entry stays at 60 to go next, and
// only the waiters up to 40 are told. A silent service or an unknown account keeps the entry; any
// other refusal removes it, so that it is not sent again and again.
void CloudGameServices::AchievementFlushed(const std::string& id, double sent, const CloudAnswer& answer) {
    flushing_ = false;
    if (!signedIn_ || !account_) return;  // signed out meanwhile: the reports were told then
    auto queued = sync_.achievements.find(id);
    const bool taken = answer.status == 200 || answer.status == 204;
    if (taken) {
        // More progress reported while this was on its way is still to go.
        if (queued != sync_.achievements.end() && queued->second <= sent) sync_.achievements.erase(queued);
    } else if (ServiceSilentStatus(answer.status) || answer.status == 401) {
        ServiceSilent(answer.status == 401 ? "the account is unknown" : Reason(answer));
        Log::Warning("cloud: achievement " + id + " did not reach the service (" + Reason(answer) +
                     "); it is kept on this device and will be sent again");
    } else {
        Log::Error("cloud: the service refused achievement " + id + " (" + Reason(answer) + ")");
        if (queued != sync_.achievements.end()) sync_.achievements.erase(queued);
    }
    SaveSync();
    TellReports(id, sent, taken);
}

// Works as TellCommits does, with the percent in place of the generation: progress never goes
// back, so a report of 30 is fulfilled by a 40 that was taken. An infinite upTo tells everyone.
void CloudGameServices::TellReports(const std::string& id, double upTo, bool reported) {
    auto found = reports_.find(id);
    if (found == reports_.end()) return;
    std::vector<ReportWaiter>& waiters = found->second;
    auto told = std::stable_partition(waiters.begin(), waiters.end(),
                                      [upTo](const ReportWaiter& waiter) { return waiter.percent > upTo; });
    for (auto it = told; it != waiters.end(); ++it) {
        if (it->owner && it->callback)
            Answer(it->owner, [callback = std::move(it->callback), reported] { callback(reported); });
    }
    waiters.erase(told, waiters.end());
}

}  // namespace dogbed
