/*
 * Computes SHA-256 through OpenSSL's EVP interface. State owns one context, which is begun in the
 * constructor and again after each Finish, so that one object hashes one message after another.
 * Every libcrypto call goes through Check, which turns a result other than 1 into Error carrying
 * the queued reason.
 */
#include <openssl/err.h>
#include <openssl/evp.h>

#include <new>

#include "base/error.h"
#include "platform/sha256.h"

namespace kombiva::platform {
namespace {

struct ContextFreer {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// A call of libcrypto that failed, with the reason it queued.
void Check(int result, const char* call) {
  if (result == 1) return;
  char reason[256] = "no reason given";
  // Only the oldest queued code is read; clearing the queue keeps a later failure from showing a
  // stale reason.
  if (unsigned long code = ERR_get_error()) ERR_error_string_n(code, reason, sizeof reason);
  ERR_clear_error();
  throw Error(std::string("SHA-256 failed: ") + call + ": " + reason);
}

}  // namespace

struct Sha256::State {
  std::unique_ptr<EVP_MD_CTX, ContextFreer> context{EVP_MD_CTX_new()};

  void Begin() { Check(EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr), "EVP_DigestInit_ex"); }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  // EVP_MD_CTX_new gives null when it can't allocate; that is thrown before Begin would use it.
  if (!state_->context) throw std::bad_alloc();
  state_->Begin();
}

Sha256::~Sha256() = default;

void Sha256::Update(const void* data, size_t size) {
  Check(EVP_DigestUpdate(state_->context.get(), data, size), "EVP_DigestUpdate");
}

Sha256Digest Sha256::Finish() {
  Sha256Digest digest{};
  unsigned int length = 0;
  Check(EVP_DigestFinal_ex(state_->context.get(), digest.data(), &length), "EVP_DigestFinal_ex");
  state_->Begin();
  return digest;
}

}  // namespace kombiva::platform
