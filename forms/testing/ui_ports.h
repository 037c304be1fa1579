#pragma once
// Local TCP ports for the socket tests that must not be taken by anyone else while the test runs
// (tests run in parallel, each with servers of its own). A port freed by closing a server can be
// taken by another test's server at once; these stay held by the object for its whole life.
//
//   refusing          bound on 127.0.0.1 and not listening: a connection is refused at once.
//   never_answering   listening on 127.0.0.1 and never accepting, its queue filled by connections
//                     of its own: a further connection stays in the connecting state until the
//                     client gives up.
namespace forms::testing {

class held_port {
 public:
  enum class kind { refusing, never_answering };
  explicit held_port(kind k);
  ~held_port();
  held_port(const held_port&) = delete;
  held_port& operator=(const held_port&) = delete;

  int port() const { return port_; }

 private:
  int listener_ = -1;
  int fillers_[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int port_ = 0;
};

}  // namespace forms::testing
