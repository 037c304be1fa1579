/*
 * Ties a transaction's unit of work to a C++ scope: the serial read at construction tells the
 * destructor whether the unit still open is its own to roll back.
 */
#include "forms/sql/unit_of_work.h"

namespace forms {

unit_of_work::unit_of_work(transaction& t) : t_(t) {
  begin_status_ = t_.begin_unit_of_work();
  serial_ = t_.unit_serial();
  if (begin_status_ != 0) ended_ = true;
}

unit_of_work::~unit_of_work() {
  if (active()) t_.rollback();
}

bool unit_of_work::active() const { return !ended_ && t_.in_unit_of_work() && t_.unit_serial() == serial_; }

int unit_of_work::commit() {
  ended_ = true;
  return t_.commit();
}

int unit_of_work::rollback() {
  ended_ = true;
  // Read before the rollback, whose own outcome would otherwise replace the failure's status.
  const long code = t_.sqlcode();
  const long long nrows = t_.sqlnrows();
  const long dbcode = t_.sqldbcode();
  const std::string text = t_.sqlerrtext();
  if (t_.rollback() != 0) return -1;
  if (code != 0) t_.set_status(code, nrows, text, dbcode);
  return 0;
}

}  // namespace forms
