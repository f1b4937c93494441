#pragma once
// The package format's cryptography on this side: OpenSSL's SHA-256, PBKDF2,
// AES-256-GCM and random bytes.

#include "generators/packageformat.h"

#include <memory>

std::unique_ptr<package::Crypto> NewPackageCrypto();
