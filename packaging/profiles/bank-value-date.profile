about checking account: date, value date, description, reference, debit, credit, balance (often an HTML table named .xls)
heading תאריך
heading תאריך ערך
heading תיאור
heading אסמכתא
heading בחובה
heading בזכות
heading היתרה בש"ח
date-column תאריך
description-column תיאור
debit-column בחובה
credit-column בזכות
card-payment ישראכרט
card-payment לאומי קארד
card-payment מקס איט
card-payment כרטיסי אשראי
card-payment ויזה כאל
card-payment אמריקן אקספרס
card-payment דיינרס
