/* Adds a certificate authority to the user's ROOT store, for the tests'
 * own TLS servers under Wine:
 *   trust_authority.exe AUTHORITY.der
 * Not the machine's: Wine 10 (Debian 13) keeps the host's authorities in
 * the machine's ROOT store and, when a process finds that store other than
 * what it imported from the host, imports the host's anew in its place,
 * which drops a certificate added there (Wine 8 keeps it). The user's ROOT
 * store is left alone, and its authorities are trusted as the machine's. */
#include <windows.h>
#include <wincrypt.h>
#include <stdio.h>

int wmain(int argc, wchar_t **argv) {
  static BYTE der[65536];
  DWORD size = 0;
  if (argc != 2) {
    fprintf(stderr, "usage: trust_authority AUTHORITY.der\n");
    return 2;
  }
  HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE || !ReadFile(file, der, sizeof der, &size, NULL) || size == sizeof der) {
    fprintf(stderr, "trust_authority: the certificate does not read\n");
    return 1;
  }
  CloseHandle(file);
  HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"ROOT");
  if (!store || !CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der, size,
                                                  CERT_STORE_ADD_REPLACE_EXISTING, NULL)) {
    fprintf(stderr, "trust_authority: the certificate was not added (error %lu)\n", GetLastError());
    return 1;
  }
  CertCloseStore(store, 0);
  return 0;
}
