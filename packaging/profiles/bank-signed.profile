about checking account: date, value day, description, one signed amount column, balance, reference
heading תאריך
heading יום ערך
heading תיאור התנועה
heading ₪ זכות/חובה
heading ₪ יתרה
heading אסמכתא
date-column תאריך
description-column תיאור התנועה
amount-column ₪ זכות/חובה
expenses-negative
card-payment ישראכרט
card-payment לאומי קארד
card-payment מקס איט
card-payment כרטיסי אשראי
card-payment ויזה כאל
card-payment אמריקן אקספרס
card-payment דיינרס
