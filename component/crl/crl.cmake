add_library(qz_crl STATIC
  DataHoraUtc.cpp ZovX509AlgoritmoAssinatura.cpp ZovX509Extensao.cpp ZovX509AuthorityKeyIdentifier.cpp DecodePemText.cpp ZovX509CRL.cpp CCRL.cpp)
target_link_libraries(qz_crl PUBLIC qz_frame qz_codec qz_names qz_crypt qz_time qz_files qz_shell qz_text quorzelrt
  OpenSSL::Crypto)
